# Tests of the recovery library: the recovery file's format, and the folder
# of recovery files with a child process that plays a copy to be killed.
add_executable(recoverychild recoverychild.cpp recoverydata.h)
target_link_libraries(recoverychild PRIVATE pv_recovery)

pv_add_test(tst_recoverysnapshot tst_recoverysnapshot.cpp recoverydata.h)
target_link_libraries(tst_recoverysnapshot PRIVATE pv_recovery)

pv_add_test(tst_recoverystore tst_recoverystore.cpp recoverydata.h)
target_link_libraries(tst_recoverystore PRIVATE pv_recovery)
add_dependencies(tst_recoverystore recoverychild)
