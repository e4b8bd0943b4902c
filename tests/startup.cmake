include(GNUInstallDirs)
# Before the window: the command line, the working folder and where the
# ticket template and the example data are found; all in temporary folders.
pv_add_test(tst_programfolders tst_programfolders.cpp)
target_link_libraries(tst_programfolders PRIVATE pv_startup pv_tickets)
target_compile_definitions(tst_programfolders PRIVATE
    PV_INSTALLED_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/platzverwaltung"
    PV_BUILD_PROGRAM_DIR="${PROJECT_BINARY_DIR}/app"
    PV_SOURCE_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")

# The parser, and the real program: --help and --version where no display
# is, and its first start making the working folder.
pv_add_test(tst_commandline tst_commandline.cpp)
target_link_libraries(tst_commandline PRIVATE pv_startup)
add_dependencies(tst_commandline platzverwaltung)
target_compile_definitions(tst_commandline PRIVATE
    PV_VERSION="${PROJECT_VERSION}" PV_PROGRAM="$<TARGET_FILE:platzverwaltung>"
    PV_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
