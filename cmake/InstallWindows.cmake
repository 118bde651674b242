# What the Windows packages hold, and the installer and ZIP that CPack makes
# of it (scripts/package.sh windows): morvane.exe at the top of the folder,
# beside the licence. The exe needs no DLL beyond Windows' own.
install(TARGETS morvane RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Morvane)
set(CPACK_PACKAGE_VENDOR "The Morvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Gray-Scott reaction-diffusion simulator")
set(CPACK_PACKAGE_FILE_NAME morvane-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Morvane)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Morvane)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The ZIP's files carry the last commit's time, not the build's.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DateStagedFiles.cmake)

# The installer: 64-bit, so that it installs into the 64-bit Program Files
# and registry views (CPack's default 32-bit one installs where a 64-bit
# system does not look); a Start Menu entry for the exe, the licence page,
# an uninstaller and its Add/Remove Programs entry with the model's icon.
# Files install with the time of installing rather than of packaging, so
# that the same commit packs to the same installer.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\nSetDateSave off")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Morvane)
set(CPACK_NSIS_DISPLAY_NAME Morvane)
set(CPACK_PACKAGE_EXECUTABLES morvane Morvane)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME morvane.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/app/morvane.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_BINARY_DIR}/app/morvane.ico)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
include(CPack)
