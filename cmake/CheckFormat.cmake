# Checks that every tracked C++ source follows .clang-format, changing
# nothing: cmake -DCLANG_FORMAT=<path> -DSOURCE_DIR=<tree> -P CheckFormat.cmake
# The files are listed when the check runs, so a new file is checked at once.
execute_process(COMMAND git ls-files -- *.cpp *.h WORKING_DIRECTORY ${SOURCE_DIR}
  OUTPUT_VARIABLE files OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "git ls-files failed in ${SOURCE_DIR}")
endif()
string(REPLACE "\n" ";" files "${files}")
list(LENGTH files count)
message(STATUS "format: checking ${count} files against .clang-format")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files} WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE formatted)
if(NOT formatted EQUAL 0)
  message(FATAL_ERROR "format: the files above differ from .clang-format (clang-format -i FILE fixes them)")
endif()
