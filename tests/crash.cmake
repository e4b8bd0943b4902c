# The program killed in the middle of its work and started again: a child
# program (the real window working through a fixed sequence of changes) for
# the test to kill with SIGKILL, and the test that restores after each kill.
add_executable(crashchild crashchild.cpp crashsequence.h fakedialogs.h testprinters.h)
target_link_libraries(crashchild PRIVATE pv_window)

pv_add_test(tst_crashrecovery tst_crashrecovery.cpp crashsequence.h fakedialogs.h testprinters.h)
target_link_libraries(tst_crashrecovery PRIVATE pv_window)
target_compile_definitions(tst_crashrecovery PRIVATE PV_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
add_dependencies(tst_crashrecovery crashchild)

# Undo and redo by their keys in the window, and the status line's words.
pv_add_test(tst_form_undo tst_form_undo.cpp fakedialogs.h formfixture.h)
target_link_libraries(tst_form_undo PRIVATE pv_window)
target_compile_definitions(tst_form_undo PRIVATE PV_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")

# A printout into a PDF file cancelled, failed, or killed while printing
# leaves the old file as it was.
pv_add_test(tst_printintofile tst_printintofile.cpp testdata.h)
target_link_libraries(tst_printintofile PRIVATE pv_table pv_print Qt6::PrintSupport)
