# The shader language's grammar (External/shadeform/Library/shader_yacc.y): bison writes the
# parser and its token header into the build folder, under the same path below generated/, so
# sources include them as "External/shadeform/Library/shader_yacc.h". The grammar declares that it
# has no conflicts; any would fail the build. The files name the grammar and themselves relative
# to the trees (their line markers and the header's guard), so that they are the same in every
# clone and the compiler cache hits them and every source that includes the header.
find_package(BISON 3.8 REQUIRED)

function(vektu_add_shader_grammar target source_root)
  set(output_dir ${CMAKE_BINARY_DIR}/generated/External/shadeform/Library)
  file(MAKE_DIRECTORY ${output_dir})
  bison_target(ShaderGrammar ${source_root}/External/shadeform/Library/shader_yacc.y
               ${output_dir}/shader_yacc.cpp DEFINES_FILE ${output_dir}/shader_yacc.h
               COMPILE_FLAGS "-Wall -Werror -M ${CMAKE_BINARY_DIR}/generated/= -M ${source_root}/=")
  target_sources(${target} PRIVATE ${BISON_ShaderGrammar_OUTPUTS})
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
endfunction()
