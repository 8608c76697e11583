# What the desktop build (CMakeLists.txt) and the browser build (cmake/Web.cmake) make alike: the
# source lists of the engine, the game and its content, and the game's two libraries. Each build
# adds its own include paths, definitions and libraries to the targets made here.

function(ts_glob out)  # every .cpp under the folders
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE f CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${f})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The engine's pieces of the desktop's own (libcurl, OpenSSL, libsndfile, the desktop window and
# the system's browser), each in a file of its own; the browser build has its own for each of
# them under src/platform/web/ and leaves these out. Everything else in src/platform is both's.
set(TS_DESKTOP_PARTS
  net/CurlGlobal.cpp net/CurlBlockingHttp.cpp net/CurlHttpClient.cpp
  io/Aes256Ecb.cpp io/Sha256.cpp
  audio/SndfileSoundFile.cpp
  os/XdgUrlOpener.cpp
  gl/GlBackend.cpp)

# ts_platform_sources(<out> desktop|web): the engine's files for ts_platform. The desktop builds
# src/platform/gl as a library of its own (ts_platform_gl) and no browser backend.
function(ts_platform_sources out build)
  ts_glob(files src/platform)
  if(build STREQUAL "web")
    foreach(f ${TS_DESKTOP_PARTS})
      list(REMOVE_ITEM files ${PROJECT_SOURCE_DIR}/src/platform/${f})
    endforeach()
  else()
    list(FILTER files EXCLUDE REGEX "/src/platform/(gl|web)/")
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# ts_game and ts_content over ts_platform, with the compile options in TS_WARNINGS.
function(ts_game_libraries)
  ts_glob(GAME_SRC src/base src/core src/data src/battle src/animals src/weapons src/menus src/shop
          src/services src/crosspromo)
  add_library(ts_game STATIC ${GAME_SRC})
  # The save key reaches the one file that uses it, and no other.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/data/IOHelper.cpp PROPERTIES
    COMPILE_DEFINITIONS "TRAILSCOPE_SAVE_KEY=\"${TRAILSCOPE_SAVE_KEY}\"")
  target_compile_options(ts_game PRIVATE ${TS_WARNINGS})
  target_link_libraries(ts_game PUBLIC ts_platform)

  ts_glob(CONTENT_SRC src/content)
  add_library(ts_content STATIC ${CONTENT_SRC})
  target_compile_options(ts_content PRIVATE ${TS_WARNINGS})
  target_link_libraries(ts_content PUBLIC ts_game)
endfunction()
