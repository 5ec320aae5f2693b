# Checks that every C++ source and header of the project matches the checked-in .clang-format.
# Run as a script:
#   cmake -DSOURCE_DIR=<tree> [-DCLANG_FORMAT=<program>] -P CheckFormat.cmake
# Reads core/, app/, panels/, tests/ (less the include-rule fixture, whose files are written to
# break rules), bench/ and fuzz/. Prints each file that differs and fails when there is any; prints
# "format check skipped" and passes when no clang-format is installed, and then records that lack
# in the file $QUORVANTA_LACK_FILE names, where the test launcher sets it.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckFormat.cmake needs SOURCE_DIR")
endif()
if(NOT CLANG_FORMAT)
  find_program(CLANG_FORMAT NAMES clang-format clang-format-14)
endif()
if(NOT CLANG_FORMAT)
  message("clang-format not found: format check skipped")
  if(DEFINED ENV{QUORVANTA_LACK_FILE})
    file(APPEND "$ENV{QUORVANTA_LACK_FILE}" "format: clang-format\n")
  endif()
  return()
endif()

set(patterns "")
foreach(folder core app panels tests bench fuzz)
  list(APPEND patterns "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
endforeach()
file(GLOB_RECURSE sources ${patterns})
list(FILTER sources EXCLUDE REGEX "/tests/fixtures/")
list(SORT sources)

# One clang-format process for all files; each difference is reported as "<file>:<line>:...".
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror --style=file ${sources}
  WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE report)
list(LENGTH sources count)
if(result EQUAL 0)
  message("${count} sources match .clang-format")
  return()
elseif(NOT result MATCHES "^[0-9]+$")
  message(FATAL_ERROR "could not run ${CLANG_FORMAT}: ${result}")
endif()
string(REGEX MATCHALL "[^\n:]+:[0-9]+:[0-9]+: (error|warning)" places "${report}")
set(differing "")
foreach(place IN LISTS places)
  string(REGEX REPLACE ":[0-9]+:[0-9]+: (error|warning)$" "" file "${place}")
  file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
  list(APPEND differing "${relative}")
endforeach()
list(REMOVE_DUPLICATES differing)
foreach(relative IN LISTS differing)
  message("${relative}: differs from .clang-format (clang-format -i ${relative})")
endforeach()
list(LENGTH differing n)
if(n EQUAL 0)
  message(FATAL_ERROR "${CLANG_FORMAT} failed (${result}):\n${report}")
endif()
message(FATAL_ERROR "${n} of ${count} source(s) differ from .clang-format")
