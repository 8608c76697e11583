# The browser build (emscripten): the same engine, game and content libraries as the desktop
# build, over the libraries scripts/web-deps.sh builds into one prefix, and two links of the
# runner: `trailscope` (the page: WebGL2, the assets preloaded) and `trailscope_node` (the headless
# runner under node with the host's files, to compare its summaries with the native build's).
# Configure it through scripts/web-build.sh.

if(NOT TS_WEB_PREFIX)
  if(DEFINED ENV{TRAILSCOPE_WEB_CACHE})
    set(TS_WEB_PREFIX "$ENV{TRAILSCOPE_WEB_CACHE}/prefix")
  else()
    set(TS_WEB_PREFIX "$ENV{HOME}/.cache/trailscope-web/prefix")
  endif()
endif()
set(TS_WEB_PREFIX "${TS_WEB_PREFIX}" CACHE PATH "prefix of the web libraries (scripts/web-deps.sh)")
if(NOT EXISTS "${TS_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no web libraries under ${TS_WEB_PREFIX}: run scripts/web-deps.sh first")
endif()

# One exception model across every library (the JSON reader's errors must be catchable), and
# no threads: nothing here needs cross-origin isolation from the page's server.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# clang 14 names the coroutine header's older spelling (platform/routine/Coroutine.h) on every use.
set(TS_WARNINGS -Wall -Wextra -Wno-deprecated-experimental-coroutine)

function(ts_web_lib name)
  add_library(web_${name} STATIC IMPORTED)
  set_target_properties(web_${name} PROPERTIES IMPORTED_LOCATION "${TS_WEB_PREFIX}/lib/lib${name}.a")
endfunction()
foreach(lib SDL2 BulletCollision LinearMath z zip mbedcrypto stb meshoptimizer)
  ts_web_lib(${lib})
endforeach()
set(TS_WEB_INCLUDES ${TS_WEB_PREFIX}/include ${TS_WEB_PREFIX}/include/SDL2
    ${TS_WEB_PREFIX}/include/bullet)
include(${PROJECT_SOURCE_DIR}/cmake/Recast.cmake)  # the desktop's Recast/Detour, from third_party

# ---- engine layer: the desktop's files, less its own parts (cmake/Libraries.cmake) ------------
ts_platform_sources(PLATFORM_SRC web)
add_library(ts_platform STATIC ${PLATFORM_SRC})
ts_embed_shaders(ts_platform)
target_include_directories(ts_platform PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_include_directories(ts_platform SYSTEM PUBLIC ${TS_WEB_INCLUDES})
target_compile_options(ts_platform PRIVATE ${TS_WARNINGS})
target_compile_definitions(ts_platform PUBLIC GLM_FORCE_XYZW_ONLY TRAILSCOPE_WEB=1 TRAILSCOPE_GLES=1
  TRAILSCOPE_SOURCE_ASSETS="/assets")
include(${PROJECT_SOURCE_DIR}/cmake/MuslMath.cmake)
ts_musl_math(ts_platform)
target_link_libraries(ts_platform PUBLIC
  web_SDL2 web_BulletCollision web_LinearMath web_zip web_z web_mbedcrypto
  ${RECAST_LIBS} web_stb web_meshoptimizer)

# ---- the game (the same files as the desktop build) -------------------------------------------
ts_game_libraries()

# ---- the runners ------------------------------------------------------------------------------
ts_glob(APP_SRC src/app)
set(APP_SHARED ${APP_SRC})
list(FILTER APP_SHARED EXCLUDE REGEX "/src/app/(main|DesktopRunner|Web[^/]*)\\.cpp$")
set(APP_WEB ${APP_SRC})
list(FILTER APP_WEB INCLUDE REGEX "/src/app/Web[^/]*\\.cpp$")

set(TS_WEB_LINK
  -lopenal -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -sFORCE_FILESYSTEM=1
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMINIFY_HTML=0)

set(TS_WEB_OUT ${CMAKE_BINARY_DIR}/web)
if(APP_WEB)
  add_executable(trailscope ${APP_SHARED} ${APP_WEB})
  target_compile_options(trailscope PRIVATE ${TS_WARNINGS})
  target_link_libraries(trailscope PRIVATE ts_content)
  set_target_properties(trailscope PROPERTIES OUTPUT_NAME trailscope SUFFIX ".html"
                        RUNTIME_OUTPUT_DIRECTORY ${TS_WEB_OUT})
  # The page preloads the assets as the browser ships them (tools/web_assets.py: the fonts cut
  # down to the game's characters, the other levels' files left for the packs).
  include(${PROJECT_SOURCE_DIR}/cmake/ShippedAssets.cmake)
  set(TS_SHIPPED ${CMAKE_BINARY_DIR}/shipped)
  ts_shipped_tree(${TS_SHIPPED} shipped_assets)
  add_dependencies(trailscope shipped_assets)
  set(page_flags ${TS_WEB_LINK} -lidbfs.js "SHELL:--preload-file ${TS_SHIPPED}/assets@/assets")
  if(EXISTS ${PROJECT_SOURCE_DIR}/web/shell.html)
    list(APPEND page_flags "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/shell.html")
    set_property(TARGET trailscope APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/shell.html)
  endif()
  target_link_options(trailscope PRIVATE ${page_flags})
  # The assets are packed at link time: a changed asset must link again.
  set_property(TARGET trailscope APPEND PROPERTY LINK_DEPENDS ${TS_SHIPPED}/stamp)
  if(EXISTS ${PROJECT_SOURCE_DIR}/web/stage.sh)
    # The packs fetched later go beside the page as they are (web/stage.sh lists them for the
    # offline copy).
    add_custom_command(TARGET trailscope POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${TS_WEB_OUT}/packs
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${TS_SHIPPED}/packs ${TS_WEB_OUT}/packs
      COMMAND bash ${PROJECT_SOURCE_DIR}/web/stage.sh ${TS_WEB_OUT} VERBATIM)
  endif()
endif()

# The headless runner as the desktop has it, run by node on the host's files (the save, the
# assets and replay files are read where they are).
add_executable(trailscope_node ${APP_SHARED} ${PROJECT_SOURCE_DIR}/src/app/main.cpp
               ${PROJECT_SOURCE_DIR}/src/app/DesktopRunner.cpp)
target_compile_options(trailscope_node PRIVATE ${TS_WARNINGS})
target_link_libraries(trailscope_node PRIVATE ts_content)
target_link_options(trailscope_node PRIVATE -lopenal -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sNODERAWFS=1 -sEXIT_RUNTIME=1
  -sENVIRONMENT=node)
set_target_properties(trailscope_node PROPERTIES SUFFIX ".js")
