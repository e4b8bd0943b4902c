# The concert evening: the tickets' codes and the journal of the door.
pv_add_test(tst_ticketcode tst_ticketcode.cpp)
target_link_libraries(tst_ticketcode PRIVATE pv_evening)

pv_add_test(tst_admissionjournal tst_admissionjournal.cpp)
target_link_libraries(tst_admissionjournal PRIVATE pv_evening)

# The journal under SIGKILL: a child admitting tickets, killed and started again.
add_executable(admissionchild admissionchild.cpp)
target_link_libraries(admissionchild PRIVATE pv_booking)

pv_add_test(tst_journalcrash tst_journalcrash.cpp documentsetup.h)
target_link_libraries(tst_journalcrash PRIVATE pv_booking)
add_dependencies(tst_journalcrash admissionchild)

# Every printed ticket's QR symbol read back from the rendered PDF and admitted.
pv_add_test(tst_ticketscan tst_ticketscan.cpp)
target_link_libraries(tst_ticketscan PRIVATE pv_booking pv_tickets)
target_compile_definitions(tst_ticketscan PRIVATE PV_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")

# Selling at the door: the sale, its undo, the file and the journals of several desks.
pv_add_test(tst_doorsales tst_doorsales.cpp documentsetup.h)
target_link_libraries(tst_doorsales PRIVATE pv_booking)

# The evening's account: its figures from the example data and the printed page.
pv_add_test(tst_eveningaccount tst_eveningaccount.cpp testdata.h testpdf.h imagebounds.h)
target_link_libraries(tst_eveningaccount PRIVATE pv_evening)
target_compile_definitions(tst_eveningaccount PRIVATE PV_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")

# The running sale at the door and what Enter in the code field means, asked of a real concert.
pv_add_test(tst_runningsale tst_runningsale.cpp documentsetup.h testdata.h)
target_link_libraries(tst_runningsale PRIVATE pv_booking)

pv_add_test(tst_scandecision tst_scandecision.cpp documentsetup.h testdata.h)
target_link_libraries(tst_scandecision PRIVATE pv_booking)
