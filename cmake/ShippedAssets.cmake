# The assets as the browser build ships them, made by tools/web_assets.py from assets/ and the
# game's texts. Debian's python3 carries fontTools (python3-fonttools); another python3 first on
# the PATH (a version manager's) may not.
find_program(TS_ASSET_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT TS_ASSET_PYTHON)
  find_program(TS_ASSET_PYTHON NAMES python3 REQUIRED)
endif()
set(TS_WEB_ASSETS_TOOL ${PROJECT_SOURCE_DIR}/tools/web_assets.py)

# What the shipped characters are read from (tools/web_assets.py: TEXT_SOURCES).
file(GLOB_RECURSE TS_TEXT_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/assets/*.csv ${PROJECT_SOURCE_DIR}/assets/*.json
     ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)

file(GLOB_RECURSE TS_ASSET_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)

# ts_shipped_tree(DIR TARGET): DIR/assets (preloaded, with packs.json) and DIR/packs/*.data,
# remade when an asset or a text changes; DIR/stamp marks it done.
function(ts_shipped_tree dir target)
  add_custom_command(
    OUTPUT ${dir}/stamp
    COMMAND ${TS_ASSET_PYTHON} ${TS_WEB_ASSETS_TOOL} tree ${dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${dir}/stamp
    DEPENDS ${TS_WEB_ASSETS_TOOL} ${TS_ASSET_FILES} ${TS_TEXT_SOURCES}
    COMMENT "Making the shipped assets"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${dir}/stamp)
endfunction()
