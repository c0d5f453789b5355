# C# assemblies compiled by Mono's compiler. Each assembly is every .cs file below its folder;
# adding a source file needs no edit here.
#
#   vektu_add_assembly(NAME <name> SOURCE_DIR <dir> [OUTPUT_DIR <dir>]
#                      [REFERENCES <system assemblies>...] [DEPENDS <assembly targets>...]
#                      [FLAGS <extra mcs flags>...] [SOURCES <.cs files>...])
#
# The target is named after the assembly; ${NAME}_PATH holds the path of the built file. SOURCES,
# when given, replaces the files below SOURCE_DIR (the managed test folders use it, so that a
# folder's assembly holds only the files directly in it).
function(vektu_add_assembly)
  cmake_parse_arguments(ASM "" "NAME;SOURCE_DIR;OUTPUT_DIR" "REFERENCES;DEPENDS;FLAGS;SOURCES" ${ARGN})
  if(NOT ASM_OUTPUT_DIR)
    set(ASM_OUTPUT_DIR ${VEKTU_MANAGED_DIR})
  endif()
  if(ASM_SOURCES)
    set(sources ${ASM_SOURCES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ASM_SOURCE_DIR}/*.cs)
  endif()
  set(output ${ASM_OUTPUT_DIR}/${ASM_NAME}.dll)
  set(reference_flags)
  foreach(reference IN LISTS ASM_REFERENCES)
    list(APPEND reference_flags -r:${reference})
  endforeach()
  set(dependency_files)
  foreach(dependency IN LISTS ASM_DEPENDS)
    get_property(dependency_path GLOBAL PROPERTY VEKTU_ASSEMBLY_${dependency})
    list(APPEND reference_flags -r:${dependency_path})
    list(APPEND dependency_files ${dependency_path})
  endforeach()
  # A response file keeps the command short however many sources an assembly has.
  set(response_file ${CMAKE_CURRENT_BINARY_DIR}/${ASM_NAME}.sources)
  list(JOIN sources "\n" response_text)
  file(CONFIGURE OUTPUT ${response_file} CONTENT "${response_text}\n")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ASM_OUTPUT_DIR}
    COMMAND ${VEKTU_MCS} -nologo -target:library -debug -optimize+ -warnaserror+
            -nowarn:1591 ${ASM_FLAGS} ${reference_flags} -out:${output} @${response_file}
    DEPENDS ${sources} ${dependency_files} ${response_file} ${ASM_DEPENDS}
    COMMENT "Compiling C# assembly ${ASM_NAME}.dll"
    VERBATIM)
  add_custom_target(${ASM_NAME} ALL DEPENDS ${output})
  set_property(GLOBAL PROPERTY VEKTU_ASSEMBLY_${ASM_NAME} ${output})
  set(${ASM_NAME}_PATH ${output} PARENT_SCOPE)
endfunction()
