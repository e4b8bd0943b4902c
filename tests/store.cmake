# The concert database of several desks lives in PostgreSQL; its tests run
# against a server of their own (pgserver.h): initdb in the test's folder,
# reached only through a Unix socket there.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)

# Plain Qt Core, for tests, their child programs and the benchmark alike.
add_library(pv_pgserver STATIC pgserver.cpp pgserver.h)
target_include_directories(pv_pgserver PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(pv_pgserver PUBLIC Qt6::Core)

pv_add_test(tst_pgserver tst_pgserver.cpp)
target_link_libraries(tst_pgserver PRIVATE pv_pgserver Qt6::Sql PkgConfig::LIBPQ)
# initdb and a few server starts take some seconds on a busy machine.
set_tests_properties(tst_pgserver PROPERTIES TIMEOUT 300)
