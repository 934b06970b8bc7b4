# A Debian package of what `cmake --install` puts under /usr: `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vaultwell)
set(CPACK_PACKAGE_VENDOR "The Vaultwell developers")
set(CPACK_PACKAGE_CONTACT "The Vaultwell developers <author@vaultwell.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop password manager for website logins, cards and addresses")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vaultwell keeps, for each local account, a person's website logins,
payment-card details and postal addresses, shown as a grid of labelled
slot buttons. Fields copy to the clipboard, marked so that clipboard
managers keep no history; a generator makes random passwords.
vaultwell-cli checks, backs up, exports and imports a vault from the
command line, draws passwords, lists and shows slots, and reports
reused, weak, empty and breached passwords (against an offline list).
.
Started from the application menu, it keeps its database in the user's
data folder, readable by that user alone.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time without being linked: the X11 platform plugin and the ICO
# reader for the window icon (whichever package ships them), and the fonts that
# stand in for the families the windows name.
set(vaultwell_runtime_packages)
foreach(plugin platforms/libqxcb.so imageformats/libqico.so)
    execute_process(COMMAND dpkg-query -S "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/${plugin}"
                    OUTPUT_VARIABLE owner ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE "[:,].*" "" owner "${owner}")
    if(owner)
        list(APPEND vaultwell_runtime_packages ${owner})
    endif()
endforeach()
list(APPEND vaultwell_runtime_packages
    fonts-liberation2 fonts-inconsolata fonts-quicksand fonts-dejavu-core fonts-dancingscript)
list(REMOVE_DUPLICATES vaultwell_runtime_packages)
list(JOIN vaultwell_runtime_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The Wayland platform plugin, and the browser launcher of the About window's link.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")
include(CPack)
