# The fixed-function layer: OpenGL 1.1 and GLU over OpenGL ES 2 (WebGL 1 in
# the browser). Code compiles over it by linking `fixed_gl`: its <GL/gl.h> and
# <GL/glu.h> are then the layer's (include/ beside this file), which come
# before the system's. Natively it draws through Mesa's libGLESv2; under
# emscripten the WebGL library that em++ links by itself.
add_library(fixed_gl STATIC EXCLUDE_FROM_ALL
  ${CMAKE_CURRENT_LIST_DIR}/fixed_gl.cpp ${CMAKE_CURRENT_LIST_DIR}/glu_mipmaps.cpp)
# The sources' root (src/), whichever project includes this file.
get_filename_component(fixed_gl_source_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
target_include_directories(fixed_gl
  PUBLIC ${fixed_gl_source_root}
  INTERFACE ${CMAKE_CURRENT_LIST_DIR}/include)
if(NOT EMSCRIPTEN)
  pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  target_link_libraries(fixed_gl PUBLIC PkgConfig::GLESV2 PkgConfig::EGL)
endif()

# The show's core (the caller's CORE_SOURCES, as the top-level list globs
# them) as the static library TARGET drawn over the layer instead of the
# system's OpenGL.
function(moravelle7_core_over_fixed_gl target)
  add_library(${target} STATIC ${CORE_SOURCES})
  target_link_libraries(${target} PUBLIC fixed_gl)
endfunction()
