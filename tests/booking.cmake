# The booking model: every rule that changes the bookings, without a window.
pv_add_test(tst_bookingmodel tst_bookingmodel.cpp)
target_link_libraries(tst_bookingmodel PRIVATE pv_booking)
target_compile_definitions(tst_bookingmodel PRIVATE PV_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")

# Moving bookings when the seating changes, and reading visitor lists in.
foreach(name tst_reseating tst_importvisitors)
    pv_add_test(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE pv_booking)
endforeach()
# Admission at the door: results, journal, undo, desks merged, the identity.
pv_add_test(tst_admission tst_admission.cpp documentsetup.h)
target_link_libraries(tst_admission PRIVATE pv_booking pv_recovery)
target_compile_definitions(tst_admission PRIVATE PV_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
# Every kind of change as an undo step: done, undone, redone.
pv_add_test(tst_commands tst_commands.cpp documentsetup.h)
target_link_libraries(tst_commands PRIVATE pv_booking)
# The document's steps on a shared concert while the database has not
# answered yet, with a concert of the test's own that answers when told.
pv_add_test(tst_pendingsteps tst_pendingsteps.cpp)
target_link_libraries(tst_pendingsteps PRIVATE pv_booking)
target_compile_definitions(tst_pendingsteps PRIVATE PV_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
