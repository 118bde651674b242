# shellcheck shell=bash
# What Windows reads from an exe before it runs it, for the Windows checks
# (windows_check.sh), from the source's top folder; sourced after
# tests/support/checks.sh. Each function checks one exe and reads the
# version and the copyright it expects from the project.
#   check_version_info EXE DESCRIPTION   VERSIONINFO: product Morvane, the
#                                        project's version, the description,
#                                        the copyright line of data/copyright
#   check_manifest EXE                   the application manifest
#   project_version                      the version CMakeLists.txt gives

project_version() {
  sed -n 's/^project(Morvane VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt
}

# One string of an exe's VERSIONINFO. The resource is UTF-16 text between
# binary headers: read as text, each key stands at the end of a line and
# its value on the next.
version_info_value() {
  wrestool -x --raw --type=16 "$1" | iconv -f UTF-16LE -t UTF-8 -c | tr -s '\0' '\n' |
    sed -n "/$2\$/{n;p;q}"
}

check_version_info() {
  local exe=$1 description=$2 version copyright name
  version=$(project_version)
  copyright="Copyright © $(sed -n 's/^Copyright: //p' data/copyright | head -n 1)"
  name=$(basename "$exe")
  check "$name names the product Morvane" "$([[ $(version_info_value "$exe" ProductName) == Morvane ]] && echo yes || echo no)"
  check "$name carries the project's version $version" \
    "$([[ $(version_info_value "$exe" ProductVersion) == "$version" &&
      $(version_info_value "$exe" FileVersion) == "$version" ]] && echo yes || echo no)"
  check "$name describes itself as \"$description\"" \
    "$([[ $(version_info_value "$exe" FileDescription) == "$description" ]] && echo yes || echo no)"
  check "$name carries \"$copyright\"" \
    "$([[ $(version_info_value "$exe" LegalCopyright) == "$copyright" ]] && echo yes || echo no)"
}

# An XPath count over the manifest, whose elements are namespaced.
manifest_count() {
  xmllint --xpath "count($2)" "$1" 2>/dev/null || echo 0
}

check_manifest() {
  local exe=$1 manifest name
  name=$(basename "$exe")
  manifest=$(mktemp)
  wrestool -x --raw --type=24 --name=1 "$exe" >"$manifest"
  check "$name has a manifest that parses" "$(xmllint --noout "$manifest" 2>/dev/null && echo yes || echo no)"
  # Windows 10 and 11 share one identifier.
  check "$name declares Windows 10 and 11" "$([[ $(manifest_count "$manifest" \
    "//*[local-name()='supportedOS'][@Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}']") -eq 1 ]] && echo yes || echo no)"
  check "$name asks for Common Controls 6" "$([[ $(manifest_count "$manifest" \
    "//*[local-name()='dependentAssembly']/*[local-name()='assemblyIdentity'][@name='Microsoft.Windows.Common-Controls'][@version='6.0.0.0']") -eq 1 ]] && echo yes || echo no)"
  check "$name declares itself not DPI aware, in the old form and the new" "$([[ $(manifest_count "$manifest" \
    "//*[local-name()='dpiAware'][normalize-space()='false'] | //*[local-name()='dpiAwareness'][normalize-space()='unaware']") -eq 2 ]] && echo yes || echo no)"
  check "$name runs as the user who starts it" "$([[ $(manifest_count "$manifest" \
    "//*[local-name()='requestedExecutionLevel'][@level='asInvoker']") -eq 1 ]] && echo yes || echo no)"
  rm -f "$manifest"
}
