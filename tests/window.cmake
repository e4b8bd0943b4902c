# Tests that drive the real window under offscreen Qt.
pv_add_test(tst_formmain tst_formmain.cpp fakedialogs.h formfixture.h)
target_link_libraries(tst_formmain PRIVATE pv_window)
