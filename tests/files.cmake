# Files from today's tools and safe saving: decoding, counting what the code
# page cannot hold, the backup before a save, fingerprints and a look at a
# file on disk.
pv_add_test(tst_encodings tst_encodings.cpp)
target_link_libraries(tst_encodings PRIVATE pv_visitors pv_table)

pv_add_test(tst_backup tst_backup.cpp)
target_link_libraries(tst_backup PRIVATE pv_visitors)

# Links, pipes, devices, folders and huge files where the program reads and
# writes; each case in a child process with a time limit.
pv_add_test(tst_hostilepaths tst_hostilepaths.cpp)
target_link_libraries(tst_hostilepaths PRIVATE pv_visitors pv_table pv_recovery)
