# Tests of the visitors library.
foreach(name tst_register tst_datafile tst_summary tst_sorting tst_visitorsearch)
    pv_add_test(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE pv_visitors)
endforeach()
