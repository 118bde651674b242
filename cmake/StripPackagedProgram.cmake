# Run by CPack on the staged files, before it packs them. CPack's strip
# keeps the .comment and .note sections, which Debian's own packaging
# (dh_strip) drops as of no use to anyone running the program.
execute_process(
  COMMAND "${CPACK_MORVANE_STRIP}" --remove-section=.comment --remove-section=.note
          "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_MORVANE_PROGRAM}"
  COMMAND_ERROR_IS_FATAL ANY)
