# Robustness: the fuzz seed corpus replayed, damaged files, failing writes,
# random use of the window and save/read round trips.
foreach(name tst_fuzzcorpus tst_damagedfiles tst_roundtrip tst_failingwrites tst_monkey)
    pv_add_test(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE pv_loadcheck pv_window)
    target_compile_definitions(${name} PRIVATE PV_CORPUS_DIR="${PROJECT_SOURCE_DIR}/fuzz/corpus"
        PV_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
endforeach()

# Mounting and unmounting the small disk changes the mount table under the
# other tests; nothing else runs meanwhile.
set_tests_properties(tst_failingwrites PROPERTIES RUN_SERIAL TRUE)
