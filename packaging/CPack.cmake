# The Debian package: cpack -G DEB in a build folder (see README, "For developers").
# Everything `cmake --install` puts in place goes into one package, installed under
# /usr; the library dependencies come from dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME lanvero)
set(CPACK_PACKAGE_VENDOR "The Lanvero developers")
set(CPACK_PACKAGE_CONTACT "The Lanvero developers <lanvero@lanvero.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for Ethernet gateways")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: the platform plugins of a
# desktop session and the SVG icon engine.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary above comes first; CPack indents the lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Lanvero finds the bus, radio and serial-line gateways of the local network
that carry their data over IP, shows them in a table and changes their
network and communication settings: address or DHCP, mask, default gateway,
communication mode, port, remote address and serial-line settings.
Gateways outside the local subnet get a new address by their MAC address,
configurations can be locked with a password and the table exported.

One program serves eight branded editions, each with a launcher of its own,
in German and English. The package also holds lanvero-gwsim, a simulator of
the gateways for tests on real UDP ports.")

include(CPack)
