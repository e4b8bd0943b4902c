# Visitor table: building the rows, sorting and export.
pv_add_test(tst_visitortable tst_visitortable.cpp)
target_link_libraries(tst_visitortable PRIVATE pv_table)

pv_add_test(tst_tablesort tst_tablesort.cpp)
target_link_libraries(tst_tablesort PRIVATE pv_table)

pv_add_test(tst_tableexport tst_tableexport.cpp)
target_link_libraries(tst_tableexport PRIVATE pv_table)

# The table as an item model and its sorted view, without widgets.
pv_add_test(tst_visitortablemodel tst_visitortablemodel.cpp gridsort.h)
target_link_libraries(tst_visitortablemodel PRIVATE pv_table)
target_compile_definitions(tst_visitortablemodel PRIVATE PV_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")

pv_add_test(tst_textwidths tst_textwidths.cpp)
target_link_libraries(tst_textwidths PRIVATE pv_table)
