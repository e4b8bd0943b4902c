# Tests of the tickets subsystem.
pv_add_test(tst_ticketlayout tst_ticketlayout.cpp)
target_link_libraries(tst_ticketlayout PRIVATE pv_tickets)

pv_add_test(tst_ticketpainter tst_ticketpainter.cpp)
target_link_libraries(tst_ticketpainter PRIVATE pv_tickets)
target_compile_definitions(tst_ticketpainter PRIVATE
    PV_TICKET_TEMPLATE="${CMAKE_CURRENT_LIST_DIR}/../assets/EKarteLeer.jpg")

# Tickets printed as ready pictures: what the drawn tickets are compared
# with, and the benchmark's floor.
add_library(pv_pictureprinting STATIC pictureprinting.h pictureprinting.cpp)
target_include_directories(pv_pictureprinting PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pv_pictureprinting PUBLIC pv_tickets PRIVATE pv_print)

pv_add_test(tst_ticketprinter tst_ticketprinter.cpp)
target_link_libraries(tst_ticketprinter PRIVATE pv_tickets pv_pictureprinting)

pv_add_test(tst_ticketdrawing tst_ticketdrawing.cpp)
target_link_libraries(tst_ticketdrawing PRIVATE pv_tickets pv_pictureprinting)
target_compile_definitions(tst_ticketdrawing PRIVATE
    PV_TICKET_TEMPLATE="${CMAKE_CURRENT_LIST_DIR}/../assets/EKarteLeer.jpg")

pv_add_test(tst_ticketseatcheck tst_ticketseatcheck.cpp)
target_link_libraries(tst_ticketseatcheck PRIVATE pv_tickets)
pv_add_test(tst_groupticket tst_groupticket.cpp)
target_link_libraries(tst_groupticket PRIVATE pv_tickets)
target_compile_definitions(tst_groupticket PRIVATE
    PV_TICKET_TEMPLATE="${CMAKE_CURRENT_LIST_DIR}/../assets/EKarteLeer.jpg")
