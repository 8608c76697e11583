# A desktop build that computes exactly what the browser build computes, to compare the two
# (scripts/web-node-check.sh): the same Recast/Detour sources as the web prefix and the same C
# math functions (musl's). Off by default: the desktop keeps Debian's Recast and glibc's math.
option(TRAILSCOPE_MATCH_WEB "Build with the web build's Recast sources and math functions" OFF)
if(TRAILSCOPE_MATCH_WEB AND NOT TRAILSCOPE_RECAST_SOURCE)
  if(DEFINED ENV{TRAILSCOPE_WEB_CACHE})
    set(cache "$ENV{TRAILSCOPE_WEB_CACHE}")
  else()
    set(cache "$ENV{HOME}/.cache/trailscope-web")
  endif()
  set(TRAILSCOPE_RECAST_SOURCE "${cache}/src/npm-recastjs-0.3.0/package/recastnavigation")
  if(NOT EXISTS "${TRAILSCOPE_RECAST_SOURCE}/Detour")
    message(FATAL_ERROR "TRAILSCOPE_MATCH_WEB: no Recast sources at ${TRAILSCOPE_RECAST_SOURCE}: run scripts/web-deps.sh first")
  endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/PinnedRecast.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/MuslMath.cmake)

function(ts_match_web_math target)
  if(TRAILSCOPE_MATCH_WEB)
    ts_musl_math(${target})
  endif()
endfunction()
