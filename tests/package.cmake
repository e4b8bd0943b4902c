include(GNUInstallDirs)
# The Debian package built from this build tree (cpack, into the test's own
# folder): its files, their owners and modes, its dependencies, and what
# lintian, desktop-file-validate and appstreamcli say where they are
# installed. CPack's install step leaves its list of installed files
# (install_manifest.txt) in the build tree, the one thing written outside the
# test's folder. A sanitizer build makes no package worth checking.
if(NOT PV_SANITIZE)
    pv_add_test(tst_package tst_package.cpp)
    add_dependencies(tst_package platzverwaltung pv_package_docs)
    target_compile_definitions(tst_package PRIVATE
        PV_BUILD_DIR="${PROJECT_BINARY_DIR}" PV_INSTALL_PREFIX="${CMAKE_INSTALL_PREFIX}" PV_CPACK="${CMAKE_CPACK_COMMAND}" PV_VERSION="${PROJECT_VERSION}"
        PV_INSTALLED_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/platzverwaltung"
        PV_INSTALLED_PROGRAM="${CMAKE_INSTALL_FULL_BINDIR}/platzverwaltung")
    # Building the package and lintian take a while on two cores.
    set_tests_properties(tst_package PROPERTIES TIMEOUT 600)
endif()
