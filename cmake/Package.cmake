# The Debian package (scripts/package): what cmake/Install.cmake installs, under
# /usr. The run-time dependencies are the libraries' packages as dpkg-shlibdeps
# finds them, plus what the program uses without linking it.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlanth)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Settings for the Vorlanth T350-NOX mouse and its companion devices")
set(CPACK_PACKAGE_DESCRIPTION
    "Buttons, DPI stages, lighting, macros and profiles of the Vorlanth T350-NOX gaming mouse, its keyboard, mouse pad and headset, with a virtual device lab (--simulate) and the vorlanthctl command-line front end.")
set(CPACK_PACKAGE_CONTACT "Vorlanth Linux maintainers <linux@vorlanth.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, so dpkg-shlibdeps cannot see them: the layouts' faces (CJK and Thai
# texts), which the package uses from the system instead of carrying copies.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, fonts-thai-tlwg")
# Desktop integration: Wayland sessions, and the desktop's theme and file dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/deb/postinst ${PROJECT_SOURCE_DIR}/packaging/deb/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
