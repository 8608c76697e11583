# ts_embed_shaders(<target>): the GL shaders (src/platform/gl/shaders/*.glsl) embedded in
# <target> as the generated header "platform/gl/GlShaderSources.h", remade when a shader changes.
function(ts_embed_shaders target)
  set(dir ${PROJECT_SOURCE_DIR}/src/platform/gl/shaders)
  file(GLOB glsl CONFIGURE_DEPENDS ${dir}/*.glsl)
  set(gen ${CMAKE_BINARY_DIR}/generated)
  set(out ${gen}/platform/gl/GlShaderSources.h)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DSHADER_DIR=${dir} -DOUT=${out} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedShaders.cmake
    DEPENDS ${glsl} ${PROJECT_SOURCE_DIR}/cmake/EmbedShaders.cmake
    COMMENT "Embedding the GL shaders"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PRIVATE ${gen})
endfunction()
