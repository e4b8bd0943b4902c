# Tests that drive the real window under offscreen Qt.
pv_add_test(tst_formmain tst_formmain.cpp fakedialogs.h formfixture.h)
target_link_libraries(tst_formmain PRIVATE pv_window)
target_compile_definitions(tst_formmain PRIVATE PV_ASSETS_DIR="${CMAKE_CURRENT_LIST_DIR}/../assets")

# The window's flows: data file, tickets, table, its sizes, the printouts
# for the door.
foreach(t tst_form_people tst_form_files tst_form_safefiles tst_form_recovery tst_form_tickets tst_form_templatefolder tst_form_table tst_form_layout tst_form_doorprint tst_form_admission tst_form_reseat tst_form_doorsales)
    pv_add_test(${t} ${t}.cpp fakedialogs.h formfixture.h)
    target_link_libraries(${t} PRIVATE pv_window)
    target_compile_definitions(${t} PRIVATE PV_ASSETS_DIR="${CMAKE_CURRENT_LIST_DIR}/../assets")
endforeach()
