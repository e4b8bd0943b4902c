# The progress dialog of a batch print, driven through the real window.
pv_add_test(tst_printprogress tst_printprogress.cpp fakedialogs.h formfixture.h)
target_link_libraries(tst_printprogress PRIVATE pv_window)
target_compile_definitions(tst_printprogress PRIVATE PV_ASSETS_DIR="${CMAKE_CURRENT_LIST_DIR}/../assets")
