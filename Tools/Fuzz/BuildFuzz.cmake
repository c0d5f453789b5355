# Configures (once) and builds the fuzz targets with clang in their own folder (Tools/Fuzz).
#   cmake -DVEKTU_ROOT=<source> -DFUZZ_DIR=<build folder> [-DVEKTU_BUILD_DIR=<player build>]
#         -P BuildFuzz.cmake
# The player's build folder is needed by the targets that link parts of the player's build. Once
# configured, the folder's own build reruns the configuration when its files change.
foreach(variable VEKTU_ROOT FUZZ_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "BuildFuzz.cmake needs -D${variable}=...")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
endfunction()

if(NOT EXISTS ${FUZZ_DIR}/build.ninja)
  set(player_build)
  if(DEFINED VEKTU_BUILD_DIR)
    set(player_build -DVEKTU_BUILD_DIR=${VEKTU_BUILD_DIR})
  endif()
  run(${CMAKE_COMMAND} -S ${VEKTU_ROOT}/Tools/Fuzz -B ${FUZZ_DIR} -G Ninja
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= ${player_build})
endif()
run(${CMAKE_COMMAND} --build ${FUZZ_DIR})
