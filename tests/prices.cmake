# Prices in euro and cent: reading typed prices, the price box, and the
# category prices that leave other seats alone.
pv_add_test(tst_price tst_price.cpp)
target_link_libraries(tst_price PRIVATE pv_base)
