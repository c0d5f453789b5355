include(GoogleTest)

# Every folder below Tests/ that holds .cpp files becomes one GoogleTest executable named after
# its path (Tests/Runtime/Threads -> Tests_Runtime_Threads), so tests mirror the source tree and
# a new folder needs no edit here. Folders of core areas link only VektuCore and are the ones
# built under the sanitizers; the others link the whole runtime.
#
# Tests/Support holds the shared test main and fixtures and is not a test folder itself.
function(vektu_add_test_folders)
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/Tests/*.cpp)
  set(folders)
  foreach(source IN LISTS test_sources)
    get_filename_component(folder ${source} DIRECTORY)
    if(NOT folder MATCHES "^Tests/Support")
      list(APPEND folders ${folder})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)

  foreach(folder IN LISTS folders)
    string(REPLACE "/" "_" target ${folder})
    string(REGEX REPLACE "^Tests/" "" source_folder ${folder})
    vektu_is_core_path(is_core ${source_folder})
    if(VEKTU_SANITIZE AND NOT is_core)
      continue()
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    add_executable(${target} ${sources})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(is_core)
      target_link_libraries(${target} PRIVATE VektuTestSupportCore)
    else()
      target_link_libraries(${target} PRIVATE VektuTestSupport)
    endif()
    if(source_folder MATCHES "^Classes" AND TARGET VektuAppShell)
      target_link_libraries(${target} PRIVATE VektuAppShell)
    endif()
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
      PROPERTIES ENVIRONMENT "VEKTU_SOURCE_DIR=${CMAKE_SOURCE_DIR};VEKTU_BUILD_DIR=${CMAKE_BINARY_DIR}")
  endforeach()
endfunction()
