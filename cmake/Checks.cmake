# morvane_check(NAME <name> COMMAND <command...>
#               [LABELS <label...>] [TIMEOUT <seconds>] [COST <cost>]
#               [SETUP <fixture...>] [REQUIRES <fixture...>] [CLEANUP <fixture...>]
#               [LOCKS <resource...>] [ENVIRONMENT <VAR=value...>]
#               [WORKING_DIRECTORY <dir>])
# One check of the project as a ctest test of its own: SETUP names the
# fixtures the test makes (a build, a booted Wine prefix, a Debian root),
# REQUIRES those it needs, CLEANUP those it takes down afterwards; LOCKS the
# resources it shares with other tests, so that ctest -j runs those one at a
# time and everything else beside them. ctest runs a test whose fixture
# failed to set up not at all and counts it failed, so a check never passes
# for want of what it needs.
function(morvane_check)
  cmake_parse_arguments(PARSE_ARGV 0 check "" "NAME;TIMEOUT;COST;WORKING_DIRECTORY"
    "COMMAND;LABELS;SETUP;REQUIRES;CLEANUP;LOCKS;ENVIRONMENT")
  if(NOT check_WORKING_DIRECTORY)
    set(check_WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  endif()
  add_test(NAME ${check_NAME} COMMAND ${check_COMMAND} WORKING_DIRECTORY ${check_WORKING_DIRECTORY})
  if(NOT check_TIMEOUT)
    set(check_TIMEOUT 600)
  endif()
  set_tests_properties(${check_NAME} PROPERTIES TIMEOUT ${check_TIMEOUT})
  foreach(property LABELS COST ENVIRONMENT)
    if(check_${property})
      set_property(TEST ${check_NAME} PROPERTY ${property} ${check_${property}})
    endif()
  endforeach()
  if(check_SETUP)
    set_property(TEST ${check_NAME} PROPERTY FIXTURES_SETUP ${check_SETUP})
  endif()
  if(check_REQUIRES)
    set_property(TEST ${check_NAME} PROPERTY FIXTURES_REQUIRED ${check_REQUIRES})
  endif()
  if(check_CLEANUP)
    set_property(TEST ${check_NAME} PROPERTY FIXTURES_CLEANUP ${check_CLEANUP})
  endif()
  if(check_LOCKS)
    set_property(TEST ${check_NAME} PROPERTY RESOURCE_LOCK ${check_LOCKS})
  endif()
endfunction()
