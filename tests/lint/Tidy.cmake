# morvane_tidy_command(OUT ROOT BUILD CLANG_TIDY RUN_CLANG_TIDY): the lint
# check's command over BUILD's compile commands (the files to check are
# added after it): run-clang-tidy starting CLANG_TIDY through the cache of
# passed files (tests/lint/tidy_cached.py), with ROOT's header filter as
# below, its verdict given by tests/lint/lint_verdict.sh.
function(morvane_tidy_command out root build tidy run_tidy)
  morvane_tidy_header_filter(header_filter ${root})
  set(${out} ${CMAKE_COMMAND} -E env MORVANE_TIDY=${tidy}
    ${root}/tests/lint/lint_verdict.sh ${tidy} ${run_tidy}
    -clang-tidy-binary ${root}/tests/lint/tidy_cached.py -p ${build} -quiet -header-filter=${header_filter}
    PARENT_SCOPE)
endfunction()

# morvane_tidy_header_filter(OUT ROOT): the header filter of ROOT's
# .clang-tidy (HeaderFilterRegex), for clang-tidy's -header-filter, matched
# only in the part of a header's path below ROOT. clang-tidy matches the
# filter against the whole path as the compile found it, so alone it would
# also take in every header of a clone that lies under a folder such as
# .../tests/: the verdict would depend on where the clone is, which it must
# not (the cache of passed files, tests/lint/tidy_cached.py, takes the
# clone's folder out of what it compares). The part below ROOT may hold
# "..", as an include folder such as web/../app gives it.
function(morvane_tidy_header_filter out root)
  file(STRINGS ${root}/.clang-tidy line REGEX "^HeaderFilterRegex:")
  string(REGEX REPLACE "^HeaderFilterRegex: *'(.*)' *$" "\\1" regex "${line}")
  if(regex STREQUAL "" OR regex STREQUAL line)
    message(FATAL_ERROR "${root}/.clang-tidy has no HeaderFilterRegex in single quotes")
  endif()
  # As the compile commands spell the folders under it: without "..".
  cmake_path(SET root NORMALIZE "${root}")
  string(REGEX REPLACE "/$" "" root "${root}")
  set(escaped "${root}")
  foreach(character "\\" "." "*" "+" "?" "^" "$" "(" ")" "[" "]" "{" "}" "|")
    string(REPLACE "${character}" "\\${character}" escaped "${escaped}")
  endforeach()
  set(${out} "^${escaped}/.*${regex}" PARENT_SCOPE)
endfunction()
