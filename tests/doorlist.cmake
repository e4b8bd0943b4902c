# The door list and the printed seat plan.
pv_add_test(tst_doorlist tst_doorlist.cpp testpdf.h testdata.h)
target_link_libraries(tst_doorlist PRIVATE pv_table)

pv_add_test(tst_planprint tst_planprint.cpp testpdf.h testdata.h)
target_link_libraries(tst_planprint PRIVATE pv_planprint)

# The list of moved seats after a change of the seating.
pv_add_test(tst_reseatlist tst_reseatlist.cpp testpdf.h testdata.h)
target_link_libraries(tst_reseatlist PRIVATE pv_table)
