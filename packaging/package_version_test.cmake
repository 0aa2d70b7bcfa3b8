# Checks moravelle7_package_version on `git describe` outputs (run by ctest
# as cmake -P).
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/package_version.cmake)
# DESCRIBE=EXPECTED, with 1.0.0 as the project's version.
set(cases
  "v1.2.0=1.2.0"
  "v1.2.0-5-gabc1234=1.2.0+git5.gabc1234"
  "v2.0~rc1-12-g0123abcd=2.0~rc1+git12.g0123abcd"
  "v1.2.0-rc1=1.0.0" # a hyphen would make a Debian revision
  "vnext=1.0.0"
  "1.2.0=1.0.0"
  "=1.0.0") # no tag: git describe printed nothing
foreach(case ${cases})
  string(REGEX MATCH "^([^=]*)=(.*)$" _ "${case}")
  set(describe "${CMAKE_MATCH_1}")
  set(expected "${CMAKE_MATCH_2}")
  moravelle7_package_version("${describe}" 1.0.0 version)
  if(NOT version STREQUAL expected)
    message(FATAL_ERROR "'${describe}' gave '${version}', expected '${expected}'")
  endif()
endforeach()
