# The Debian version of the package from `git describe --tags` output: "1.2.0"
# on the tag v1.2.0 itself, "1.2.0+git5.gabc1234" five commits after it (no
# Debian revision: the package is native). Anything that is not a release tag
# vX.Y.Z... gives `fallback` (the project's version).
function(moravelle7_package_version describe fallback out)
  set(version ${fallback})
  if(describe MATCHES "^v([0-9][0-9A-Za-z.+~]*)(-([0-9]+)-(g[0-9a-f]+))?$")
    set(version ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_2)
      string(APPEND version "+git${CMAKE_MATCH_3}.${CMAKE_MATCH_4}")
    endif()
  endif()
  set(${out} ${version} PARENT_SCOPE)
endfunction()
