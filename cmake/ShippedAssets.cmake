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

# ts_shipped_fonts(DIR TARGET): the two cut-down fonts in DIR, remade when a text changes.
function(ts_shipped_fonts dir target)
  add_custom_command(
    OUTPUT ${dir}/DejaVuSans.ttf ${dir}/wqy-microhei.ttc
    COMMAND ${TS_ASSET_PYTHON} ${TS_WEB_ASSETS_TOOL} fonts ${dir}
    DEPENDS ${TS_WEB_ASSETS_TOOL} ${TS_TEXT_SOURCES}
            ${PROJECT_SOURCE_DIR}/assets/fonts/DejaVuSans.ttf ${PROJECT_SOURCE_DIR}/assets/fonts/wqy-microhei.ttc
    COMMENT "Cutting the fonts down to the game's characters"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${dir}/DejaVuSans.ttf ${dir}/wqy-microhei.ttc)
endfunction()
