# Recast/Detour built from a source folder instead of the system's libraries: the web build's
# pinned sources (scripts/web-deps.sh unpacks them), so that a native build navigates exactly as
# the browser build does. Off by default (the system's release is the desktop's):
#   -DTRAILSCOPE_RECAST_SOURCE=$HOME/.cache/trailscope-web/src/npm-recastjs-0.3.0/package/recastnavigation
set(TRAILSCOPE_RECAST_SOURCE "${TRAILSCOPE_RECAST_SOURCE}" CACHE PATH "recastnavigation source folder to build instead of the system's")
if(TRAILSCOPE_RECAST_SOURCE)
  set(inc ${CMAKE_BINARY_DIR}/pinned-recast/include)
  foreach(lib Recast Detour DetourCrowd)
    file(GLOB headers ${TRAILSCOPE_RECAST_SOURCE}/${lib}/Include/*.h)
    file(COPY ${headers} DESTINATION ${inc})
  endforeach()
  foreach(lib Recast Detour DetourCrowd)
    file(GLOB srcs ${TRAILSCOPE_RECAST_SOURCE}/${lib}/Source/*.cpp)
    add_library(ts_pinned_${lib} STATIC ${srcs})
    target_include_directories(ts_pinned_${lib} SYSTEM PUBLIC ${inc})
    target_compile_options(ts_pinned_${lib} PRIVATE -w)
  endforeach()
  set(RECAST_LIB ts_pinned_Recast)
  set(DETOUR_LIB ts_pinned_Detour)
  set(DETOURCROWD_LIB ts_pinned_DetourCrowd)
  set(RECAST_INCLUDE ${inc})
  # Releases before 2021 rasterise without a result and name no detail-edge flags.
  file(STRINGS ${inc}/Recast.h rasterise REGEX "^bool rcRasterizeTriangles")
  if(NOT rasterise)
    add_compile_definitions(TRAILSCOPE_RECAST_LEGACY=1)
  endif()
endif()
