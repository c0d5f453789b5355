# Grouped builds: most of a source's compile time goes to the headers it shares with the files
# beside it, so a target's sources compile in groups, each group one generated translation unit
# that includes its sources in order. Names local to a file, and the macros it defines, must
# therefore differ from those of the other files in its folder.
#
# A group takes the sources of one folder only, so that a new file regroups its own folder and
# leaves every other group, and its compiled object, as it was. Sources with compile options of
# their own group only with sources that have the same ones; a source's own compile definitions
# are defined in the group around its inclusion. C sources, generated ones and those marked
# VEKTU_COMPILED_ALONE (a system header's macros would reach the files after them) stay as they are.
# A generated file is rewritten only when its content changes.
# Options of every target whose sources are grouped: a file's own types, in its unnamed namespace,
# would be reported as if a header had them once the file is one of a group's inclusions.
set(VEKTU_GROUPED_COMPILE_OPTIONS -Wno-subobject-linkage)
# Group files name sources relative to this root, which must be among each grouped target's
# include directories; a project whose own folder is below the engine's (the fuzz build) sets it
# to the engine's.
if(NOT DEFINED VEKTU_GROUPING_ROOT)
  set(VEKTU_GROUPING_ROOT ${CMAKE_SOURCE_DIR})
endif()

function(vektu_group_sources out_var name sources_per_unit)
  set(kept)
  set(keys)
  foreach(source IN LISTS ARGN)
    cmake_path(IS_PREFIX VEKTU_GROUPING_ROOT "${source}" NORMALIZE in_tree)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" NORMALIZE in_build)
    get_source_file_property(alone ${source} VEKTU_COMPILED_ALONE)
    if(NOT source MATCHES "\\.cpp$" OR NOT in_tree OR in_build OR alone)
      list(APPEND kept ${source})
      continue()
    endif()
    get_filename_component(folder ${source} DIRECTORY)
    file(RELATIVE_PATH folder ${VEKTU_GROUPING_ROOT} ${folder})
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    if(NOT options)
      set(options "")
    endif()
    string(MD5 key "${folder}|${options}")
    if(NOT key IN_LIST keys)
      list(APPEND keys ${key})
      set(folder_of_${key} ${folder})
      set(options_of_${key} "${options}")
      set(sources_of_${key})
    endif()
    list(APPEND sources_of_${key} ${source})
  endforeach()

  set(groups)
  set(option_sets 0)
  foreach(key IN LISTS keys)
    set(folder ${folder_of_${key}})
    set(options "${options_of_${key}}")
    # Sources of one folder with other options get groups of their own, numbered apart.
    set(prefix group)
    if(options)
      math(EXPR option_sets "${option_sets} + 1")
      set(prefix group_options${option_sets})
    endif()
    set(folder_sources ${sources_of_${key}})
    list(LENGTH folder_sources total)
    set(first 0)
    set(index 0)
    while(first LESS total)
      list(SUBLIST folder_sources ${first} ${sources_per_unit} group_sources)
      set(content "")
      foreach(source IN LISTS group_sources)
        file(RELATIVE_PATH relative ${VEKTU_GROUPING_ROOT} ${source})
        get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
        set(undefines "")
        if(definitions)
          foreach(definition IN LISTS definitions)
            string(REGEX REPLACE "=.*$" "" macro "${definition}")
            if(definition MATCHES "=")
              string(REGEX REPLACE "^[^=]*=" "" value "${definition}")
            else()
              set(value 1)
            endif()
            string(APPEND content "#define ${macro} ${value}\n")
            string(APPEND undefines "#undef ${macro}\n")
          endforeach()
        endif()
        string(APPEND content "#include \"${relative}\"\n${undefines}")
      endforeach()
      set(group ${CMAKE_BINARY_DIR}/groups/${name}/${folder}/${prefix}_${index}.cpp)
      file(GENERATE OUTPUT ${group} CONTENT "${content}")
      if(options)
        set_source_files_properties(${group} PROPERTIES COMPILE_OPTIONS "${options}")
      endif()
      list(APPEND groups ${group})
      math(EXPR first "${first} + ${sources_per_unit}")
      math(EXPR index "${index} + 1")
    endwhile()
  endforeach()
  set(${out_var} ${groups} ${kept} PARENT_SCOPE)
endfunction()
