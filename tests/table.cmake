# Visitor table: building the rows, sorting and export.
pv_add_test(tst_visitortable tst_visitortable.cpp)
target_link_libraries(tst_visitortable PRIVATE pv_table)

pv_add_test(tst_tablesort tst_tablesort.cpp)
target_link_libraries(tst_tablesort PRIVATE pv_table)

pv_add_test(tst_tableexport tst_tableexport.cpp)
target_link_libraries(tst_tableexport PRIVATE pv_table)
