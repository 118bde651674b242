# Reads the platform table, cmake/platforms.txt (its top says what each
# column means). Included by the toolchain files in cmake/toolchains/ and by
# the builds whose tests depend on the target; scripts/lib/common.sh
# reads the same table for the scripts.
#
#   morvane_platform(<name> <prefix>)
#     sets <prefix>_<column> for every column of the row <name> (a "-" in
#     the column name becomes "_"): "" for "-", a list for a field with
#     commas; and <prefix>_FOUND to whether the table has that row.
#   morvane_platform_names(<variable> [<column> <value>]...)
#     the names of the rows whose every <column> given holds <value>.
#   morvane_platform_of_toolchain(<system> <prefix>)
#     for a toolchain file of CMAKE_SYSTEM_NAME <system>: the row named by
#     MORVANE_PLATFORM, or the table's one row of that system when
#     MORVANE_PLATFORM is not set; stops the configure with the names to
#     choose from otherwise.
include_guard(GLOBAL)

set(MORVANE_PLATFORM_TABLE ${CMAKE_CURRENT_LIST_DIR}/platforms.txt)

# The header's column names in <columns>, and the rows, each as one string
# of its fields joined by "|", in <rows>.
function(morvane_platform_read_table columns rows)
  file(STRINGS ${MORVANE_PLATFORM_TABLE} lines REGEX "^[^#]")
  set(header)
  set(all_rows)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" "|" row "${line}")
    string(REPLACE "|" ";" fields "${row}")
    if(NOT header)
      set(header ${fields})
      list(TRANSFORM header REPLACE "-" "_")
      list(LENGTH header count)
      list(FIND header run run_index)
    else()
      # Every row whole, and run one of its two values: a row written
      # wrong stops the configure rather than shifting its columns.
      list(LENGTH fields field_count)
      if(NOT field_count EQUAL count)
        message(FATAL_ERROR "${MORVANE_PLATFORM_TABLE}: ${field_count} fields for ${count} columns in: ${line}")
      endif()
      list(GET fields ${run_index} run)
      if(NOT run MATCHES "^(test|request)$")
        message(FATAL_ERROR "${MORVANE_PLATFORM_TABLE}: run is '${run}', not test or request, in: ${line}")
      endif()
      list(APPEND all_rows "${row}")
    endif()
  endforeach()
  set(${columns} ${header} PARENT_SCOPE)
  set(${rows} ${all_rows} PARENT_SCOPE)
endfunction()

function(morvane_platform name prefix)
  morvane_platform_read_table(columns rows)
  set(${prefix}_FOUND FALSE PARENT_SCOPE)
  foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 row_name)
    if(NOT row_name STREQUAL name)
      continue()
    endif()
    foreach(column field IN ZIP_LISTS columns fields)
      if(field STREQUAL "-")
        set(field "")
      endif()
      string(REPLACE "," ";" field "${field}")
      set(${prefix}_${column} "${field}" PARENT_SCOPE)
    endforeach()
    set(${prefix}_FOUND TRUE PARENT_SCOPE)
    return()
  endforeach()
endfunction()

function(morvane_platform_names variable)
  morvane_platform_read_table(columns rows)
  set(names)
  foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    set(conditions ${ARGN})
    set(matches TRUE)
    while(conditions)
      list(POP_FRONT conditions column value)
      string(REPLACE "-" "_" column "${column}")
      list(FIND columns ${column} index)
      if(index LESS 0)
        message(FATAL_ERROR "${MORVANE_PLATFORM_TABLE} has no column ${column}")
      endif()
      list(GET fields ${index} field)
      if(NOT field STREQUAL value)
        set(matches FALSE)
      endif()
    endwhile()
    if(matches)
      list(GET fields 0 name)
      list(APPEND names ${name})
    endif()
  endforeach()
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

macro(morvane_platform_of_toolchain system prefix)
  # A toolchain file is read again for each test project that try_compile
  # makes, which sees only the variables named here.
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MORVANE_PLATFORM)
  morvane_platform_names(_morvane_names system ${system})
  if(NOT MORVANE_PLATFORM)
    list(LENGTH _morvane_names _morvane_count)
    if(_morvane_count EQUAL 1)
      set(MORVANE_PLATFORM ${_morvane_names} CACHE STRING "The row of cmake/platforms.txt to build for")
    endif()
  endif()
  # list(FIND), not IN_LIST: a toolchain file is also read by projects of
  # older policies (freeglut's own, built for Windows with it).
  list(FIND _morvane_names "${MORVANE_PLATFORM}" _morvane_index)
  if(NOT MORVANE_PLATFORM OR _morvane_index EQUAL -1)
    list(JOIN _morvane_names ", " _morvane_names)
    message(FATAL_ERROR "The ${system} toolchain file builds for one row of cmake/platforms.txt: "
      "set MORVANE_PLATFORM (-DMORVANE_PLATFORM=NAME) to one of ${_morvane_names}")
  endif()
  morvane_platform(${MORVANE_PLATFORM} ${prefix})
endmacro()
