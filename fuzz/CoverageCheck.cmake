# Runs one fuzz target briefly and fails unless its coverage reaches code outside its harness:
# with only the harness instrumented, libFuzzer cannot see the libraries it is meant to explore.
# cmake -DFUZZER=<target file> -DHARNESS=<harness file name> -P CoverageCheck.cmake
execute_process(COMMAND ${FUZZER} -runs=100 -seed=1 -print_coverage=1
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${rc}):\n${out}")
endif()
string(REGEX MATCHALL "_FUNC: [^\n]* [A-Za-z0-9_]+\\.cpp:" functions "${out}")
set(outside "")
foreach(line IN LISTS functions)
  string(REGEX REPLACE ".* ([A-Za-z0-9_]+\\.cpp):$" "\\1" file "${line}")
  if(NOT file STREQUAL HARNESS)
    list(APPEND outside ${file})
  endif()
endforeach()
list(REMOVE_DUPLICATES outside)
list(LENGTH outside count)
if(count EQUAL 0)
  message(FATAL_ERROR "${FUZZER}: coverage counts no code outside ${HARNESS}")
endif()
message(STATUS "${FUZZER}: coverage reaches ${count} library files")
