# Stand-in music until tools/assetgen makes the real data files: a 64-second
# Ogg Vorbis tone mix written to build/data/vorn.ogg with ffmpeg. Skipped as soon
# as tools/assetgen exists; delete this file and its include() line then.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tools/assetgen/CMakeLists.txt)
  return()
endif()
find_program(FFMPEG_EXECUTABLE ffmpeg REQUIRED)
set(placeholder_music ${CMAKE_BINARY_DIR}/data/vorn.ogg)
add_custom_command(OUTPUT ${placeholder_music}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
  COMMAND ${FFMPEG_EXECUTABLE} -nostdin -loglevel error -y -f lavfi
          -i "aevalsrc=0.3*sin(2*PI*110*t)+0.2*sin(2*PI*(660+220*sin(PI*t/4))*t)*(0.5+0.5*sin(PI*t*2)):s=44100:d=64"
          -ac 2 -c:a libvorbis -q:a 3 -fflags +bitexact -flags:a +bitexact -map_metadata -1
          ${placeholder_music}
  VERBATIM)
add_custom_target(placeholder_music ALL DEPENDS ${placeholder_music})
