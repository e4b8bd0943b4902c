# Every test process, and every child process it starts, keeps out of the
# user's folders: HOME, the XDG folders and TMPDIR point into a home of the
# test's own in the build tree. Before each run every home gets a settings
# file with odd values (testhomes.cmake), so a test that read settings it had
# not written itself would show it.
set(PV_TEST_HOMES ${CMAKE_CURRENT_BINARY_DIR}/home)

function(pv_isolate_tests)
    get_property(tests DIRECTORY PROPERTY TESTS)
    # The names go as one argument: a list would be split into several.
    string(REPLACE ";" "," names "${tests}")
    add_test(NAME pv_test_homes COMMAND ${CMAKE_COMMAND} -DHOMES=${PV_TEST_HOMES} -DTESTS=${names}
             -P ${CMAKE_CURRENT_SOURCE_DIR}/testhomes.cmake)
    set_tests_properties(pv_test_homes PROPERTIES FIXTURES_SETUP pv_test_homes)
    foreach(t IN LISTS tests ITEMS pv_test_homes)
        set(home ${PV_TEST_HOMES}/${t})
        set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT
            HOME=${home} XDG_CONFIG_HOME=${home}/.config XDG_DATA_HOME=${home}/.local/share
            XDG_CACHE_HOME=${home}/.cache XDG_RUNTIME_DIR=${home}/run TMPDIR=${home}/tmp)
        if(NOT t STREQUAL pv_test_homes)
            set_property(TEST ${t} APPEND PROPERTY FIXTURES_REQUIRED pv_test_homes)
        endif()
    endforeach()
endfunction()
