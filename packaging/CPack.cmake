# The Debian packages: `cpack -G DEB` in a build folder (see README, "For
# developers") writes one package per component of packaging/CMakeLists.txt,
# installed under /usr; the library dependencies come from dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME lanvero)
set(CPACK_PACKAGE_VENDOR "The Lanvero developers")
set(CPACK_PACKAGE_CONTACT "The Lanvero developers <lanvero@lanvero.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli window sim)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE lanvero)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://lanvero.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(lanvero_about
  "Lanvero finds the bus, radio and serial-line gateways of the local network
that carry their data over IP, lists them and changes their network and
communication settings: address or DHCP, mask, default gateway,
communication mode, port, remote address and serial-line settings.
Gateways outside the local subnet get a new address by their MAC address,
and configurations can be locked with a password.")

# The command line: Qt Core, no display, nothing that draws.
set(CPACK_DEBIAN_CLI_PACKAGE_NAME lanvero)
set(CPACK_DEBIAN_CLI_DESCRIPTION
  "configuration tool for Ethernet gateways - command line
${lanvero_about}

This package holds the command line lanvero, which needs no display: it
searches, shows, sets, re-addresses, exports and applies from a shell or a
script. It also holds the firewalld service and the ufw profile for the
gateways' answers.")
# The ufw profile lives in /etc.
set(CPACK_DEBIAN_CLI_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/conffiles)

# The window editions. They share the command line package's firewall definitions
# and documentation. Loaded at run time, so shlibdeps cannot see them: the
# platform plugins of a desktop session.
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME lanvero-window)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION net)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "lanvero (= ${PROJECT_VERSION}), qt6-qpa-plugins")
# Qt's own texts (key names such as "Strg" in the German menus).
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
  "configuration tool for Ethernet gateways - window editions
${lanvero_about}

This package holds the window program with its eight branded editions,
each with a launcher of its own, in German and English.")

# The simulator: a test tool that can change the host's addresses (ip(8)).
set(CPACK_DEBIAN_SIM_PACKAGE_NAME lanvero-gwsim)
set(CPACK_DEBIAN_SIM_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_SIM_PACKAGE_SUGGESTS "lanvero, iproute2")
set(CPACK_DEBIAN_SIM_DESCRIPTION
  "simulated Ethernet gateways for Lanvero
${lanvero_about}

This package holds lanvero-gwsim, which serves simulated gateways on the
real UDP ports, for tests without hardware, with example LAN files.")

# Reproducible packages: the archives' times from SOURCE_DATE_EPOCH (see the top
# CMakeLists.txt), an Installed-Size that counts each edition link once, and
# programs without the compiler's notes.
set(CPACK_LANVERO_SOURCE_DATE_EPOCH ${LANVERO_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/Repack.cmake)

include(CPack)
