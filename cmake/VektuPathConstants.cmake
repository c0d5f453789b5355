# Absolute paths of the tree or the build reach the code as constants of one generated source of
# their own, never as compile definitions: those differ between clones, so the compiler cache
# would miss every source they reach (and a target's precompiled header with them), where it
# now misses this one small source only.

# Adds to the target a source defining each NAME=VALUE as `const char NAME[] = "VALUE";`, which
# a header of the code that reads it declares.
function(vektu_add_path_constants target)
  set(content "")
  foreach(constant IN LISTS ARGN)
    string(REGEX REPLACE "=.*$" "" name "${constant}")
    string(REGEX REPLACE "^[^=]*=" "" value "${constant}")
    string(APPEND content "extern const char ${name}[];\nconst char ${name}[] = \"${value}\";\n")
  endforeach()
  set(source ${CMAKE_BINARY_DIR}/path-constants/${target}.cpp)
  file(GENERATE OUTPUT ${source} CONTENT "${content}")
  set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_sources(${target} PRIVATE ${source})
endfunction()
