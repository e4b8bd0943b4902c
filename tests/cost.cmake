# The long tests start first, so that `ctest -j` does not end waiting on one
# of them while the other cores idle. Seconds of one run in Release on two
# busy cores; only the order matters. A test not listed costs nothing.
set(PV_TEST_COSTS
    tst_monkey 48  tst_crashrecovery 46  tst_ticketdrawing 36  tst_sharedconcert 35
    tst_damagedfiles 30  tst_form_desks 25  tst_recoverystore 15  tst_package 15
    tst_form_files 14  tst_pgserver 12  tst_form_admission 12  tst_ticketprinter 11
    tst_failingwrites 10  tst_form_tickets 10  tst_form_reseat 7  tst_formmain 7
    tst_datafile 7  tst_pricebox 7  tst_ticketscan 6  tst_form_safefiles 6
    tst_form_doorsales 6  tst_ticketpainter 5  tst_form_recovery 5  tst_printprogress 5)
while(PV_TEST_COSTS)
    list(POP_FRONT PV_TEST_COSTS name cost)
    if(TEST ${name})
        set_tests_properties(${name} PROPERTIES COST ${cost})
    endif()
endwhile()
