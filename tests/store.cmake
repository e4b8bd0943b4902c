# The concert database of several desks lives in PostgreSQL; its tests run
# against a server of their own (pgserver.h): initdb in the test's folder,
# reached only through a Unix socket there.
find_package(PkgConfig REQUIRED)
# The relay between a desk and its server is a TCP port of the test's own.
find_package(Qt6 REQUIRED COMPONENTS Network)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)

# Plain Qt Core, for tests, their child programs and the benchmark alike.
add_library(pv_pgserver STATIC pgserver.cpp pgserver.h)
target_include_directories(pv_pgserver PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(pv_pgserver PUBLIC Qt6::Core)

pv_add_test(tst_pgserver tst_pgserver.cpp)
target_link_libraries(tst_pgserver PRIVATE pv_pgserver Qt6::Sql PkgConfig::LIBPQ)
# initdb and a few server starts take some seconds on a busy machine.
set_tests_properties(tst_pgserver PROPERTIES TIMEOUT 300)

# A desk of a shared concert as a process of its own: two race for seats,
# one is killed in the middle of selling.
add_executable(deskchild deskchild.cpp)
target_link_libraries(deskchild PRIVATE pv_store)

# The concert in the database: copied in and out, desks racing for seats,
# changes heard elsewhere, steps in flight, the server away, the network
# frozen, slowed or cut on a relay of the test's own, a desk killed.
pv_add_test(tst_sharedconcert tst_sharedconcert.cpp shareddesk.h eventloopticks.h linkrelay.h linkrelay.cpp)
target_link_libraries(tst_sharedconcert PRIVATE pv_store pv_pgserver Qt6::Sql Qt6::Network)
target_compile_definitions(tst_sharedconcert PRIVATE PV_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets"
    PV_DESK_CHILD="$<TARGET_FILE:deskchild>")
add_dependencies(tst_sharedconcert deskchild)
# Both check that the window's event loop keeps turning (ticks at most 100 ms
# apart) while the link is frozen: alone on the machine, so that another
# test's load is not mistaken for a window that waits.
set_tests_properties(tst_sharedconcert PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)

# The window at one desk of a concert in the database: reading and saving
# its name, another desk's changes while the operator types, the server
# away and back, a password asked for.
pv_add_test(tst_form_desks tst_form_desks.cpp fakedialogs.h formfixture.h shareddesk.h eventloopticks.h linkrelay.h
    linkrelay.cpp)
target_link_libraries(tst_form_desks PRIVATE pv_window pv_pgserver Qt6::Sql Qt6::Network)
target_compile_definitions(tst_form_desks PRIVATE PV_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
set_tests_properties(tst_form_desks PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
