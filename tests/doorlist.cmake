# The door list and the printed seat plan.
pv_add_test(tst_doorlist tst_doorlist.cpp pdftext.h testpdf.h testdata.h)
target_link_libraries(tst_doorlist PRIVATE pv_table)
