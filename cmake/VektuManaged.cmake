# C# assemblies compiled by Mono's compiler. Each assembly is every .cs file below its folder;
# adding a source file needs no edit here.
#
#   vektu_add_assembly(NAME <name> SOURCE_DIR <dir> [OUTPUT_DIR <dir>] [EXECUTABLE]
#                      [REFERENCES <system assemblies>...] [DEPENDS <assembly targets>...]
#                      [FLAGS <extra mcs flags>...] [SOURCES <.cs files>...])
#
# The target is named after the assembly; ${NAME}_PATH holds the path of the built file. SOURCES,
# when given, replaces the files below SOURCE_DIR (the managed test folders use it, so that a
# folder's assembly holds only the files directly in it). EXECUTABLE makes a program for the
# mono command (<name>.exe) instead of a library.
function(vektu_add_assembly)
  cmake_parse_arguments(ASM "EXECUTABLE" "NAME;SOURCE_DIR;OUTPUT_DIR" "REFERENCES;DEPENDS;FLAGS;SOURCES" ${ARGN})
  if(NOT ASM_OUTPUT_DIR)
    set(ASM_OUTPUT_DIR ${VEKTU_MANAGED_DIR})
  endif()
  if(ASM_SOURCES)
    set(sources ${ASM_SOURCES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ASM_SOURCE_DIR}/*.cs)
  endif()
  if(ASM_EXECUTABLE)
    set(target_kind exe)
    set(extension exe)
  else()
    set(target_kind library)
    set(extension dll)
  endif()
  set(output ${ASM_OUTPUT_DIR}/${ASM_NAME}.${extension})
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
    COMMAND ${VEKTU_MCS} -nologo -target:${target_kind} -debug -optimize+ -warnaserror+
            -nowarn:1591 ${ASM_FLAGS} ${reference_flags} -out:${output} @${response_file}
    DEPENDS ${sources} ${dependency_files} ${response_file} ${ASM_DEPENDS}
    COMMENT "Compiling C# assembly ${ASM_NAME}.${extension}"
    VERBATIM)
  add_custom_target(${ASM_NAME} ALL DEPENDS ${output})
  set_property(GLOBAL PROPERTY VEKTU_ASSEMBLY_${ASM_NAME} ${output})
  set_property(GLOBAL PROPERTY VEKTU_ASSEMBLY_DEPENDS_${ASM_NAME} ${ASM_DEPENDS})
  set(${ASM_NAME}_PATH ${output} PARENT_SCOPE)
endfunction()

# The assemblies a folder of tests or benchmarks exercises: a path whose first folder names an
# assembly of Managed/ other than the engine's (Parley3Vektu3D/..., as Tests/Managed/ and
# Bench/Managed/ mirror Managed/) gives that assembly, the assemblies the player loads beside it
# (its VEKTU_ASSEMBLY_COMPANIONS_<name>) and every assembly they reference, which their public
# types may expose; any other path gives none. The engine assembly is always referenced.
function(vektu_assemblies_under_test out_var path)
  string(REGEX REPLACE "/.*$" "" first_folder ${path})
  set(result)
  get_property(known GLOBAL PROPERTY VEKTU_ASSEMBLY_${first_folder} SET)
  if(known AND NOT first_folder STREQUAL "VektuEngine")
    get_property(companions GLOBAL PROPERTY VEKTU_ASSEMBLY_COMPANIONS_${first_folder})
    set(pending ${first_folder} ${companions})
    while(pending)
      list(POP_FRONT pending assembly)
      if(assembly STREQUAL "VektuEngine" OR assembly IN_LIST result)
        continue()
      endif()
      list(APPEND result ${assembly})
      get_property(references GLOBAL PROPERTY VEKTU_ASSEMBLY_DEPENDS_${assembly})
      list(APPEND pending ${references})
    endwhile()
  endif()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()
