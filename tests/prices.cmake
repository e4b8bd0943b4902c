# Prices in euro and cent: reading typed prices, the price box, and the
# category prices that leave other seats alone.
pv_add_test(tst_price tst_price.cpp)
target_link_libraries(tst_price PRIVATE pv_base)

pv_add_test(tst_categoryprices tst_categoryprices.cpp testdata.h)
target_link_libraries(tst_categoryprices PRIVATE pv_seatplan pv_visitors)
target_compile_definitions(tst_categoryprices PRIVATE PV_ASSETS_DIR="${CMAKE_CURRENT_LIST_DIR}/../assets")

pv_add_test(tst_pricebox tst_pricebox.cpp)
target_link_libraries(tst_pricebox PRIVATE pv_controls)

# What the visitor's text fields refuse is said, not dropped silently.
pv_add_test(tst_fieldvalidator tst_fieldvalidator.cpp)
target_link_libraries(tst_fieldvalidator PRIVATE pv_controls)
