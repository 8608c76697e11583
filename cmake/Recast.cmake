# Recast/Detour/DetourCrowd from third_party/recastnavigation, compiled into every build (desktop
# and browser) from the same files: the navigation meshes the levels ship (assets/scenes/*.nav)
# and the crowd's paths must come out the same on every platform.
set(TS_RECAST_DIR ${PROJECT_SOURCE_DIR}/third_party/recastnavigation)
foreach(lib Recast Detour DetourCrowd)
  file(GLOB srcs CONFIGURE_DEPENDS ${TS_RECAST_DIR}/${lib}/Source/*.cpp)
  add_library(ts_${lib} STATIC ${srcs})
  target_include_directories(ts_${lib} SYSTEM PUBLIC ${TS_RECAST_DIR}/${lib}/Include)
  target_compile_options(ts_${lib} PRIVATE -w)  # upstream's code, kept as it is
endforeach()
target_link_libraries(ts_DetourCrowd PUBLIC ts_Detour)
set(RECAST_LIBS ts_DetourCrowd ts_Detour ts_Recast)
