# Writes the seed corpus of one fuzz target with its writer and fuzzes it for a bounded time:
# <target>Corpus writes the seeds, <target>Fuzzer runs. The player's build has built both with
# clang in FUZZ_DIR (BuildFuzz.cmake), so that fuzzers run side by side without a build between.
# Any crash, leak, hang, sanitizer report or allocation beyond the limit fails the test and
# leaves the input under artifacts/.
#   cmake -DVEKTU_ROOT=<source> -DFUZZ_DIR=<build folder> -DFUZZ_SECONDS=30
#         [-DFUZZ_TARGET=SerializedFile] [-DFUZZ_MAX_LEN=8192] [-DFUZZ_MALLOC_LIMIT_MB=64]
#         [-DFUZZ_TIMEOUT=10] [-DFUZZ_TIME_PERCENT=50] -P RunFuzz.cmake
# FUZZ_TIME_PERCENT runs that share of FUZZ_SECONDS (rounded up, at least a second).
# The fuzzer's seed is fixed so that a run here repeats the inputs of a run elsewhere; the
# environment's VEKTU_FUZZ_SEED picks another (0: a new one each run) to explore further.
if(NOT DEFINED FUZZ_TARGET)
  set(FUZZ_TARGET SerializedFile)
endif()
if(NOT DEFINED FUZZ_MAX_LEN)
  set(FUZZ_MAX_LEN 8192)
endif()
# The longest one input may take, in seconds.
if(NOT DEFINED FUZZ_TIMEOUT)
  set(FUZZ_TIMEOUT 10)
endif()
# The largest single allocation allowed; the memory limit is kept four times above it.
if(NOT DEFINED FUZZ_MALLOC_LIMIT_MB)
  set(FUZZ_MALLOC_LIMIT_MB 64)
endif()
set(seed 1)
if(DEFINED ENV{VEKTU_FUZZ_SEED})
  set(seed $ENV{VEKTU_FUZZ_SEED})
endif()
math(EXPR rss_limit_mb "${FUZZ_MALLOC_LIMIT_MB} * 4")
if(rss_limit_mb LESS 1024)
  set(rss_limit_mb 1024)
endif()
foreach(variable VEKTU_ROOT FUZZ_DIR FUZZ_SECONDS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "RunFuzz.cmake needs -D${variable}=...")
  endif()
endforeach()
if(DEFINED FUZZ_TIME_PERCENT)
  math(EXPR FUZZ_SECONDS "(${FUZZ_SECONDS} * ${FUZZ_TIME_PERCENT} + 99) / 100")
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
endfunction()

foreach(program ${FUZZ_TARGET}Corpus ${FUZZ_TARGET}Fuzzer)
  if(NOT EXISTS ${FUZZ_DIR}/${program})
    message(FATAL_ERROR "${FUZZ_DIR}/${program} is not built: build the player's build first")
  endif()
endforeach()

set(corpus ${FUZZ_DIR}/corpus/${FUZZ_TARGET})
set(artifacts ${FUZZ_DIR}/artifacts/${FUZZ_TARGET})
file(REMOVE_RECURSE ${corpus} ${artifacts})
file(MAKE_DIRECTORY ${corpus} ${artifacts})
run(${FUZZ_DIR}/${FUZZ_TARGET}Corpus ${corpus})
# Leaks inside the system's decoding libraries on damaged input are theirs, not the target's.
run(${CMAKE_COMMAND} -E env LSAN_OPTIONS=suppressions=${VEKTU_ROOT}/Tools/Fuzz/LeakSuppressions.txt
    ${FUZZ_DIR}/${FUZZ_TARGET}Fuzzer ${corpus} -seed=${seed} -max_total_time=${FUZZ_SECONDS} -timeout=${FUZZ_TIMEOUT}
    -rss_limit_mb=${rss_limit_mb} -malloc_limit_mb=${FUZZ_MALLOC_LIMIT_MB} -max_len=${FUZZ_MAX_LEN} -print_final_stats=1
    -artifact_prefix=${artifacts}/)
