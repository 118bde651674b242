# Run by CPack on the staged files, before it packs them: gives every file
# and folder the time SOURCE_DATE_EPOCH names (scripts/package.sh sets it
# to the last commit's), so that the same commit packs to the same ZIP.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
    COMMAND_ERROR_IS_FATAL ANY)
endif()
