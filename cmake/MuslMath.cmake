# One implementation of the C library's float functions (sin, cos, atan2, pow ...) in every
# build: musl's, which the browser build's C library is made of. glibc's differ from it in the last
# bit (and pick other code on CPUs with FMA), and one bit is enough for an animal to walk another
# way: the same replay must end the same natively and on the web. Linked whole into the programs,
# these definitions take the place of the C library's, for the libraries they load as well.
function(ts_musl_math target)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/third_party/musl-math/*.c)
  add_library(ts_musl_math STATIC ${srcs})
  target_include_directories(ts_musl_math PRIVATE ${PROJECT_SOURCE_DIR}/third_party/musl-math)
  # As musl builds them: no contraction into fused multiply-adds, no folding by the compiler.
  target_compile_options(ts_musl_math PRIVATE -O2 -ffp-contract=off -fno-builtin -w)
  target_compile_definitions(ts_musl_math PRIVATE "hidden=__attribute__((__visibility__(\"hidden\")))")
  if(EMSCRIPTEN)
    # Everything is static there and this archive comes before the C library's.
    target_link_libraries(${target} PUBLIC ts_musl_math)
  else()
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,ts_musl_math>")
  endif()
endfunction()
