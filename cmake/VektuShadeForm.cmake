# The shader language's grammar (External/shadeform/Library/shader_yacc.y): bison writes the
# parser and its token header into the build folder, under the same path below generated/, so
# sources include them as "External/shadeform/Library/shader_yacc.h". The grammar declares that it
# has no conflicts; any would fail the build.
find_package(BISON 3.8 REQUIRED)

function(vektu_add_shader_grammar target source_root)
  set(output_dir ${CMAKE_BINARY_DIR}/generated/External/shadeform/Library)
  file(MAKE_DIRECTORY ${output_dir})
  bison_target(ShaderGrammar ${source_root}/External/shadeform/Library/shader_yacc.y
               ${output_dir}/shader_yacc.cpp DEFINES_FILE ${output_dir}/shader_yacc.h
               COMPILE_FLAGS "-Wall -Werror")
  target_sources(${target} PRIVATE ${BISON_ShaderGrammar_OUTPUTS})
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
endfunction()
