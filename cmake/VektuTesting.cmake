# A test program that hangs fails the run after this long (the sanitizers run several times slower)
# and names itself; every case of a program runs in that one process.
set(VEKTU_TEST_PROGRAM_TIME_LIMIT 300)
if(VEKTU_SANITIZE)
  set(VEKTU_TEST_PROGRAM_TIME_LIMIT 900)
endif()

# Test and benchmark programs keep their debug information but skip the tracking of variable
# assignments through the optimizer, which costs a tenth of their compile time; the engine keeps it.
set(VEKTU_TEST_PROGRAM_COMPILE_OPTIONS -fno-var-tracking-assignments ${VEKTU_GROUPED_COMPILE_OPTIONS})
# Where the build keeps debug information, test and benchmark programs keep only line tables and
# function names (-g1): backtraces and the crash reporter's addresses still resolve to functions
# and lines, locals and types go, and their compiles take about a sixth less time. Stepping
# through a test in a debugger wants the full information back.
option(VEKTU_TEST_FULL_DEBUG_INFO
  "Compile test and benchmark programs with full debug information (-g) instead of line tables" OFF)
if(NOT VEKTU_TEST_FULL_DEBUG_INFO AND NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  list(APPEND VEKTU_TEST_PROGRAM_COMPILE_OPTIONS -g1)
endif()
# Test programs optimise for debugging: their own code is thin over the engine, which keeps its
# optimisation, and -Og compiles them in a quarter less time than -O2. Its shallower flow analysis
# reports values as maybe uninitialized that are set on every path (std::regex's own among them);
# the engine's -O2 build keeps that warning.
set(VEKTU_TEST_OPTIMIZATION -Og -Wno-maybe-uninitialized)
# Under the sanitizers they are not optimised at all, which more than halves their instrumented
# compile; the engine beneath them keeps its -O1, so that its tests take as long as before.
if(VEKTU_SANITIZE)
  set(VEKTU_TEST_OPTIMIZATION -O0)
endif()

# A test program's sources compile in groups of this many (cmake/VektuGrouping.cmake): a test
# file's own code is thin, and most of its compile time goes to the engine headers it shares with
# the files beside it.
set(VEKTU_TEST_SOURCES_PER_UNIT 8)

# A fresh clone has no record of how long each program runs (ctest keeps one in the build folder
# after its first run) and would start them in name order, so the run could end with one of the
# long end-to-end programs alone on a core. These, the longest, carry a cost that starts them
# first: about their seconds in a default run on eight cores.
set(VEKTU_LONG_TEST_PROGRAMS
  Tests_Tools_DataBuilder_GameMatch 220
  Tests_Tools_DataBuilder_Demo_Player 115
  Tests_Tools_DataBuilder_Demo_Screens 105
  Tests_Tools_DataBuilder_GameFront 120
  Tests_Tools_DataBuilder_Game 60
  Tests_Tools_DataBuilder_NetDemo 60
  Tests_Tools_DataBuilder_Demo_Data 55
  Tests_Managed_Game_Front 55
  Tests_Tools_LoopbackParleyServer 50
  Tests_Managed_Parley3Vektu3D 35)

# These programs run many end-to-end cases of several seconds each; one process for all of them
# would take longer than the time limit on a two-core machine. CTest runs each as this many
# entries (<program>_shard<i>), each running its share of the cases through GoogleTest's own
# sharding, so the shares also spread over the cores.
set(VEKTU_SHARDED_TEST_PROGRAMS
  Tests_Tools_DataBuilder_GameMatch 4
  Tests_Tools_DataBuilder_Game 2
  Tests_Tools_DataBuilder_Demo_Player 2
  Tests_Tools_DataBuilder_Demo_Screens 2
  Tests_Tools_DataBuilder_GameFront 2)

# A suite that needs the whole machine to itself runs as an entry of its own,
# <program>_<suite>, that ctest runs alone (RUN_SERIAL); the program's entry runs its other cases
# beside the rest of the run. Only such a suite should hold the run: everything else waits for it.
# The realtime server's soak: its sixteen clients must keep up with their relayed traffic, and
# beside the other programs and the fuzzers a starved client's socket drops every resend of a
# command for ten seconds, so the server rightly ends it.
set(VEKTU_SERIAL_TEST_SUITES
  Tests_Tools_LoopbackParleyServer LoopbackParleySoakTest)

# Managed test assemblies and their support assembly are written here, beside the test programs.
set(VEKTU_TEST_ASSEMBLY_DIR ${CMAKE_BINARY_DIR}/tests/Managed)

# Every folder below Tests/ that holds .cpp files becomes one GoogleTest executable named after
# its path (Tests/Runtime/Threads -> Tests_Runtime_Threads), so tests mirror the source tree and
# a new folder needs no edit here. Folders of core areas link only VektuCore and are the ones
# built under the sanitizers; the others link the whole runtime.
#
# A folder below Tests/Managed/ that holds .cs files is a managed test folder: its .cs files form
# one C# test assembly (Tests.Managed.<path>, referencing VektuEngine, the support assembly
# VektuTesting and, below Tests/Managed/<assembly>/, that assembly of Managed/ with the ones it
# references), and its program runs that assembly's [Test] methods as GoogleTest cases next to
# the folder's .cpp files, which may add native tests and the internal calls the C# tests call.
#
# Each program is one CTest entry, named after its target (a few long ones are split into shards,
# see VEKTU_SHARDED_TEST_PROGRAMS): GoogleTest runs all of the program's cases in that one process
# (a managed program starts the script runtime once) and reports each failed case by name, so
# "ctest -R Tests_Runtime_Threads" runs one program and its --gtest_filter one suite or case.
#
# Tests/Support holds the shared test main and fixtures and is not a test folder itself, nor is
# Tests/Managed/Support, the C# support assembly.
function(vektu_add_test_folders)
  # The window tests' X server headers define macros (None, Status, Bool) that the files after
  # them in a unit would see as names: that file compiles alone.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/Tests/Platform/Shell/WindowPresentTests.cpp
                              PROPERTIES VEKTU_COMPILED_ALONE TRUE)
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/Tests/*.cpp ${CMAKE_SOURCE_DIR}/Tests/Managed/*.cs)
  set(folders)
  foreach(source IN LISTS test_sources)
    get_filename_component(folder ${source} DIRECTORY)
    if(NOT folder MATCHES "^Tests/Support" AND NOT folder MATCHES "^Tests/Managed/Support")
      list(APPEND folders ${folder})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)

  foreach(folder IN LISTS folders)
    string(REPLACE "/" "_" target ${folder})
    string(REGEX REPLACE "^Tests/" "" source_folder ${folder})
    vektu_is_core_path(is_core ${source_folder})
    vektu_is_audio_kit_path(is_audio_kit ${source_folder})
    set(is_managed FALSE)
    if(folder MATCHES "^Tests/Managed/")
      set(is_managed TRUE)
    endif()
    if(VEKTU_SANITIZE AND NOT is_core AND NOT is_audio_kit)
      continue()
    endif()
    if(is_managed AND NOT VEKTU_BUILD_MANAGED)
      continue()
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    vektu_group_sources(sources ${target} ${VEKTU_TEST_SOURCES_PER_UNIT} ${sources})
    add_executable(${target} ${sources})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_compile_options(${target} PRIVATE ${VEKTU_TEST_PROGRAM_COMPILE_OPTIONS}
                           ${VEKTU_TEST_OPTIMIZATION})
    if(is_core OR is_audio_kit)
      vektu_reuse_precompiled_headers(VektuTestSupportCore ${target})
    else()
      vektu_reuse_precompiled_headers(VektuTestSupport ${target})
    endif()
    if(is_audio_kit)
      # Their encoded fixtures are written, and read for reference, with libsndfile.
      target_link_libraries(${target} PRIVATE VektuTestSupportCore VektuAudioKit
                            PkgConfig::AUDIO_DECODERS)
    elseif(is_core)
      target_link_libraries(${target} PRIVATE VektuTestSupportCore)
    else()
      target_link_libraries(${target} PRIVATE VektuTestSupport)
      target_link_options(${target} PRIVATE ${VEKTU_GL_WRAP_LINK_OPTIONS})
    endif()
    if(source_folder MATCHES "^Classes" AND TARGET VektuAppShell)
      target_link_libraries(${target} PRIVATE VektuAppShell)
    endif()
    # Tests build their stored fixtures with the serialized-file writer.
    if(NOT is_core AND NOT is_audio_kit AND TARGET VektuSerializedFileWriter)
      target_link_libraries(${target} PRIVATE VektuSerializedFileWriter)
    endif()
    # ... and their stream containers with the container writer.
    if(NOT is_core AND NOT is_audio_kit AND TARGET VektuStreamContainerWriter)
      target_link_libraries(${target} PRIVATE VektuStreamContainerWriter)
    endif()
    # ... and their asset bundles with the bundle writer.
    if(NOT is_core AND NOT is_audio_kit AND TARGET VektuAssetBundleWriter)
      target_link_libraries(${target} PRIVATE VektuAssetBundleWriter)
    endif()
    # The collision data's tests probe kit meshes with the simulation library's own queries, and
    # the kit's tests set the library's own algorithms beside the kit's.
    if(source_folder MATCHES "^(Runtime/Filters/Mesh/Collision|Platform/PhysicsKit)")
      target_compile_options(${target} PRIVATE ${VEKTU_BULLET_COMPILE_OPTIONS})
    endif()
    # ... and their sound files with the sound file writer.
    if(NOT is_core AND NOT is_audio_kit AND TARGET VektuSoundFileWriter)
      target_link_libraries(${target} PRIVATE VektuSoundFileWriter)
    endif()
    # ... and their occlusion data with the occlusion data writer.
    if(TARGET VektuOcclusionDataWriter)
      target_link_libraries(${target} PRIVATE VektuOcclusionDataWriter)
    endif()
    # ... and their navigation meshes with the navigation tile writer.
    if(TARGET VektuNavMeshTileWriter)
      target_link_libraries(${target} PRIVATE VektuNavMeshTileWriter)
    endif()
    # The window tests grab the window's pixels from the X server.
    if(source_folder MATCHES "^Platform/Shell$")
      target_link_libraries(${target} PRIVATE X11::X11)
    endif()
    if(source_folder MATCHES "^Tools/DataBuilder" AND TARGET VektuDataBuilder)
      target_link_libraries(${target} PRIVATE VektuDataBuilder)
    endif()
    if(is_managed)
      vektu_add_managed_test_assembly(${folder} ${target})
    endif()
    vektu_add_test_program_entries(${target})
  endforeach()
endfunction()

# The value after name in a list of name-value pairs, or the default.
function(vektu_value_after list_var name default out_var)
  list(FIND ${list_var} ${name} index)
  if(index GREATER_EQUAL 0)
    math(EXPR index "${index} + 1")
    list(GET ${list_var} ${index} value)
  else()
    set(value ${default})
  endif()
  set(${out_var} ${value} PARENT_SCOPE)
endfunction()

# A test program's CTest entry, or its shards' entries, with the time limit, the folders it reads
# and the cost that orders a fresh clone's run.
function(vektu_add_test_program_entries target)
  vektu_value_after(VEKTU_SHARDED_TEST_PROGRAMS ${target} 1 shards)
  vektu_value_after(VEKTU_LONG_TEST_PROGRAMS ${target} 0 cost)
  # The software rasteriser draws in the calling thread: a test's pictures are small, and a dozen
  # players at once each waking a raster thread per core spent about half their CPU handing work
  # between threads.
  set(environment "VEKTU_SOURCE_DIR=${CMAKE_SOURCE_DIR};VEKTU_BUILD_DIR=${CMAKE_BINARY_DIR}"
    "LP_NUM_THREADS=0")
  set(command ${target})
  vektu_value_after(VEKTU_SERIAL_TEST_SUITES ${target} "" serial_suite)
  if(serial_suite)
    add_test(NAME ${target}_${serial_suite} COMMAND ${command} --gtest_filter=${serial_suite}.*
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${target}_${serial_suite} PROPERTIES
      TIMEOUT ${VEKTU_TEST_PROGRAM_TIME_LIMIT} ENVIRONMENT "${environment}" RUN_SERIAL TRUE)
    list(APPEND command --gtest_filter=-${serial_suite}.*)
  endif()
  if(shards EQUAL 1)
    add_test(NAME ${target} COMMAND ${command} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${target} PROPERTIES TIMEOUT ${VEKTU_TEST_PROGRAM_TIME_LIMIT}
      ENVIRONMENT "${environment}" COST ${cost})
    return()
  endif()
  math(EXPR last "${shards} - 1")
  math(EXPR shard_cost "${cost} / ${shards}")
  foreach(shard RANGE ${last})
    set(name ${target}_shard${shard})
    add_test(NAME ${name} COMMAND ${command} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${VEKTU_TEST_PROGRAM_TIME_LIMIT}
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}"
      COST ${shard_cost})
  endforeach()
endfunction()

# The GL function names of X-macro lists ("X(<type>, glName, ...").
function(vektu_gl_entry_point_names out_var)
  set(names)
  foreach(header IN LISTS ARGN)
    file(READ ${header} text)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
    string(REGEX MATCHALL "X\\([^,()]+, gl[A-Za-z0-9]+," entries "${text}")
    foreach(entry IN LISTS entries)
      string(REGEX REPLACE ".*, (gl[A-Za-z0-9]+),$" "\\1" name "${entry}")
      list(APPEND names ${name})
    endforeach()
  endforeach()
  set(${out_var} ${names} PARENT_SCOPE)
endfunction()

# Builds the C# test assembly of a managed test folder and hands its path to the folder's
# program as kManagedTestAssemblyPath, which the shared main (VektuManagedTestMain) reads.
function(vektu_add_managed_test_assembly folder target)
  file(GLOB managed_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cs)
  if(NOT managed_sources)
    message(FATAL_ERROR "${folder}: a folder below Tests/Managed holds the .cs files of its tests")
  endif()
  string(REPLACE "/" "." assembly ${folder})
  string(REGEX REPLACE "^Tests/Managed/" "" below_managed ${folder})
  vektu_assemblies_under_test(tested_assemblies ${below_managed})
  # System.Numerics gives the tests arbitrary-precision integers to check the client library's
  # fixed-capacity one against; System.Xml the game's XML dictionary its readers.
  vektu_add_assembly(NAME ${assembly} SOURCES ${managed_sources}
    OUTPUT_DIR ${VEKTU_TEST_ASSEMBLY_DIR}
    REFERENCES System.dll System.Core.dll System.Numerics.dll System.Xml.dll
    DEPENDS VektuEngine VektuTesting ${tested_assemblies})
  # The one source of its own that the shared main needs: the assembly's path.
  vektu_add_path_constants(${target} "kManagedTestAssemblyPath=${${assembly}_PATH}")
  target_link_libraries(${target} PRIVATE VektuManagedTestMain)
  add_dependencies(${target} ${assembly})
endfunction()
