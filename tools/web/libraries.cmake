# The five libraries of the platform layer, compiled for the web from Debian's
# source packages (apt-get source unpacks them into MORAVELLE7_WEB_SOURCES):
# libogg, libvorbis (decoding), kissfft (float), libjpeg-turbo's TurboJPEG API
# (no SIMD, which wasm does not take) and, of SDL2, only its audio format
# converter (SDL_AudioStream) with what it needs. Their own build systems are
# not run: their many configure checks, each a compile and link by emcc, took
# minutes; the few answers they give are fixed here for wasm32.
set(MORAVELLE7_WEB_SOURCES "" CACHE PATH "Folder with the unpacked Debian source packages")

function(moravelle7_web_source var package)
  file(GLOB found LIST_DIRECTORIES true "${MORAVELLE7_WEB_SOURCES}/${package}-[0-9]*")
  list(FILTER found EXCLUDE REGEX "\\.(tar\\..*|dsc)$")
  if(NOT found)
    message(FATAL_ERROR "no source of ${package} in '${MORAVELLE7_WEB_SOURCES}' (tools/web/build_web.sh fetches them)")
  endif()
  list(SORT found)
  list(GET found -1 dir)
  set(${var} ${dir} PARENT_SCOPE)
endfunction()
moravelle7_web_source(ogg libogg)
moravelle7_web_source(vorbis libvorbis)
moravelle7_web_source(kissfft kissfft)
moravelle7_web_source(jpeg libjpeg-turbo)
moravelle7_web_source(sdl libsdl2)
set(generated ${CMAKE_CURRENT_BINARY_DIR}/web_library_config)

# libogg: its one generated header, with wasm32's fixed-width types.
set(INCLUDE_INTTYPES_H 1)
set(INCLUDE_STDINT_H 1)
set(INCLUDE_SYS_TYPES_H 1)
foreach(bits 16 32 64)
  set(SIZE${bits} int${bits}_t)
  set(USIZE${bits} uint${bits}_t)
endforeach()
configure_file(${ogg}/include/ogg/config_types.h.in ${generated}/ogg/config_types.h @ONLY)
add_library(web_ogg STATIC ${ogg}/src/bitwise.c ${ogg}/src/framing.c)
target_include_directories(web_ogg SYSTEM PUBLIC ${ogg}/include ${generated})

set(vorbis_sources analysis bitrate block codebook envelope floor0 floor1 info lookup lpc lsp
  mapping0 mdct psy registry res0 sharedbook smallft synthesis vorbisfile window)
list(TRANSFORM vorbis_sources PREPEND ${vorbis}/lib/)
list(TRANSFORM vorbis_sources APPEND .c)
add_library(web_vorbis STATIC ${vorbis_sources})
target_include_directories(web_vorbis SYSTEM PUBLIC ${vorbis}/include PRIVATE ${vorbis}/lib)
target_link_libraries(web_vorbis PUBLIC web_ogg)

add_library(web_kissfft STATIC ${kissfft}/kiss_fft.c ${kissfft}/kiss_fftr.c)
target_include_directories(web_kissfft SYSTEM PUBLIC ${kissfft})

# libjpeg-turbo 2.1's configuration for wasm32, as its CMake would write it.
set(JPEG_LIB_VERSION 62)
set(VERSION 2.1.5)
set(LIBJPEG_TURBO_VERSION_NUMBER 2001005)
set(C_ARITH_CODING_SUPPORTED 1)
set(D_ARITH_CODING_SUPPORTED 1)
set(MEM_SRCDST_SUPPORTED 1)
set(BITS_IN_JSAMPLE 8)
set(BUILD "web")
set(INLINE "__inline__ __attribute__((always_inline))")
set(THREAD_LOCAL "__thread")
set(CMAKE_PROJECT_NAME libjpeg-turbo)
set(SIZE_T 4)
set(HAVE_BUILTIN_CTZL 1)
set(COPYRIGHT_YEAR "1991-2023")
foreach(header jconfig.h jconfigint.h jversion.h)
  configure_file(${jpeg}/${header}.in ${generated}/${header})
endforeach()
set(jpeg_sources jcapimin jcapistd jccoefct jccolor jcdctmgr jchuff jcicc jcinit jcmainct
  jcmarker jcmaster jcomapi jcparam jcphuff jcprepct jcsample jctrans jdapimin jdapistd jdatadst
  jdatasrc jdcoefct jdcolor jddctmgr jdhuff jdicc jdinput jdmainct jdmarker jdmaster jdmerge
  jdphuff jdpostct jdsample jdtrans jerror jfdctflt jfdctfst jfdctint jidctflt jidctfst jidctint
  jidctred jquant1 jquant2 jutils jmemmgr jmemnobs jaricom jcarith jdarith jsimd_none
  turbojpeg transupp jdatadst-tj jdatasrc-tj rdbmp rdppm wrbmp wrppm)
list(TRANSFORM jpeg_sources PREPEND ${jpeg}/)
list(TRANSFORM jpeg_sources APPEND .c)
add_library(web_turbojpeg STATIC ${jpeg_sources})
target_include_directories(web_turbojpeg SYSTEM PUBLIC ${jpeg} ${generated})
target_compile_definitions(web_turbojpeg PRIVATE BMP_SUPPORTED PPM_SUPPORTED)
# Its files reuse static names and include headers without guards: one at a
# time, also in a unity build.
set_target_properties(web_turbojpeg PROPERTIES UNITY_BUILD OFF)

# SDL2's audio converter on SDL's own emscripten configuration, without threads.
file(GLOB sdl_stdlib ${sdl}/src/stdlib/*.c)
add_library(web_sdl2_audio STATIC ${sdl_stdlib}
  ${sdl}/src/audio/SDL_audiocvt.c ${sdl}/src/audio/SDL_audiotypecvt.c ${sdl}/src/SDL_dataqueue.c
  ${sdl}/src/SDL_error.c ${sdl}/src/SDL_hints.c ${sdl}/src/SDL_log.c
  ${sdl}/src/cpuinfo/SDL_cpuinfo.c ${sdl}/src/thread/SDL_thread.c
  ${sdl}/src/atomic/SDL_atomic.c ${sdl}/src/atomic/SDL_spinlock.c)
# Not a system folder: emcc puts its own SDL 1 headers among those.
target_include_directories(web_sdl2_audio PUBLIC ${sdl}/include)
target_compile_definitions(web_sdl2_audio PRIVATE SDL_THREADS_DISABLED=1)

# Their own warnings are theirs.
foreach(library web_ogg web_vorbis web_kissfft web_turbojpeg web_sdl2_audio)
  target_compile_options(${library} PRIVATE -w)
endforeach()
add_library(moravelle7_web_deps INTERFACE)
target_link_libraries(moravelle7_web_deps INTERFACE
  web_vorbis web_ogg web_turbojpeg web_kissfft web_sdl2_audio)
