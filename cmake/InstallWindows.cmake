# What the Windows packages hold, and the installer and ZIP that CPack makes
# of it (scripts/package.sh windows): morvane.exe at the top of the folder,
# beside the licence. The exe needs no DLL beyond Windows' own.
install(TARGETS morvane RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Morvane)
set(CPACK_PACKAGE_VENDOR "${morvane_vendor}")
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
# system does not look); a Start Menu folder Morvane with the program and
# its uninstaller, the licence page, "Run Morvane" on the finish page, an
# uninstaller and its Add/Remove Programs entry with the model's icon, size,
# folder and home page. Files install with the time of installing rather
# than of packaging, so that the same commit packs to the same installer.
# Both carry version information, as the exe does; Morvane.nsh holds what
# the installer and the uninstaller do beyond CPack's own. NSIS strings in
# single quotes here: CPack takes these lines apart at double quotes.
set(morvane_four_part_version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(JOIN "\n" CPACK_NSIS_DEFINES
  "Target amd64-unicode"
  "SetDateSave off"
  "VIProductVersion ${morvane_four_part_version}"
  "VIFileVersion ${morvane_four_part_version}"
  "VIAddVersionKey /LANG=1033 ProductName '${PROJECT_NAME}'"
  "VIAddVersionKey /LANG=1033 ProductVersion '${PROJECT_VERSION}'"
  "VIAddVersionKey /LANG=1033 FileVersion '${PROJECT_VERSION}'"
  "VIAddVersionKey /LANG=1033 FileDescription '${PROJECT_NAME} ${PROJECT_VERSION} Setup, ${PROJECT_DESCRIPTION}'"
  "VIAddVersionKey /LANG=1033 CompanyName '${morvane_vendor}'"
  "VIAddVersionKey /LANG=1033 LegalCopyright '${morvane_copyright}'"
  "!include '${CMAKE_CURRENT_LIST_DIR}/Morvane.nsh'")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!insertmacro MORVANE_ADD_REMOVE_DETAILS")
set(CPACK_NSIS_MUI_FINISHPAGE_RUN morvane.exe)
file(STRINGS ${PROJECT_SOURCE_DIR}/data/io.github.morvane.Morvane.metainfo.xml homepage
  REGEX "<url type=\"homepage\">" LIMIT_COUNT 1)
string(REGEX REPLACE ".*<url type=\"homepage\">([^<]*)</url>.*" "\\1" CPACK_NSIS_URL_INFO_ABOUT "${homepage}")

# CMake's own NSIS script, changed in three places where CPack has no hook:
# the installer and the uninstaller first refuse while Morvane runs, and
# the uninstaller removes the vendor's key once it is empty (CPack removes
# only the key under it). Each place is looked for, so a CMake whose script
# differs stops here rather than making an installer without them.
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in nsis_script)
function(morvane_change_nsis_script anchor replacement)
  string(FIND "${nsis_script}" "${anchor}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "CMake's NSIS.template.in has no \"${anchor}\"; cmake/InstallWindows.cmake needs a look")
  endif()
  string(REPLACE "${anchor}" "${replacement}" changed "${nsis_script}")
  set(nsis_script "${changed}" PARENT_SCOPE)
endfunction()
morvane_change_nsis_script("Function .onInit\n" "Function .onInit\n  Call refuseWhileMorvaneRuns\n")
morvane_change_nsis_script("Function un.onInit\n" "Function un.onInit\n  Call un.refuseWhileMorvaneRuns\n")
set(vendor_subkey_removed [=[  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
]=])
morvane_change_nsis_script("${vendor_subkey_removed}"
  "${vendor_subkey_removed}  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\"\n")
# The uninstaller runs as a copy of itself, which the uninstaller started
# from the folder starts before it ends; the copy deletes the original's
# file, which cannot go while that program is still ending (a loaded
# machine), so the copy tries again for a while (Morvane.nsh).
morvane_change_nsis_script("  Delete \"$INSTDIR\\@CPACK_NSIS_UNINSTALL_NAME@.exe\"\n"
  "  !insertmacro MORVANE_DELETE_UNINSTALLER \"$INSTDIR\\@CPACK_NSIS_UNINSTALL_NAME@.exe\"\n")
file(WRITE ${PROJECT_BINARY_DIR}/cpack-nsis/NSIS.template.in "${nsis_script}")
set(CPACK_MODULE_PATH ${PROJECT_BINARY_DIR}/cpack-nsis)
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
