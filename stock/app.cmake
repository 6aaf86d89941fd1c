# The stock control program: a thin main over the stock windows.
add_executable(stock ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(stock PRIVATE stock_ui)
