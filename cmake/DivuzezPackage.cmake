# Debian package of everything `cmake --install` installs, made with
# `cpack -G DEB` in the build folder (scripts/package.sh builds and checks it).
# Shared-library dependencies are computed by dpkg-shlibdeps from the
# programs; plugins are loaded, not linked, so those not shipped with the
# linked libraries are named below.

set(CPACK_PACKAGE_NAME divuzez)
set(CPACK_PACKAGE_VENDOR ${DIVUZEZ_ORGANIZATION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "loudspeaker layout designer for commercial venues")
set(CPACK_PACKAGE_DESCRIPTION
    "Lays out distributed loudspeaker systems (in-ceiling and pendant speakers) on
calibrated floor plans: listening zones, speaker placement by hand or on
automatic grids, ceiling obstructions, coverage views and reports. Includes
divuzez-cli for batch layouts, sound level predictions and reports.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# A pre-release label sorts before the release it leads to: 0.9.3~beta < 0.9.3.
string(REPLACE "-" "~" CPACK_DEBIAN_PACKAGE_VERSION ${DIVUZEZ_VERSION_TEXT})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DIVUZEZ_ORGANIZATION} <packages@${DIVUZEZ_DOMAIN}>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://${DIVUZEZ_DOMAIN}/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The SVG image format plugin draws the interface's SVG arrows.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6svg6)
# Wayland sessions otherwise run the program through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)

include(CPack)
