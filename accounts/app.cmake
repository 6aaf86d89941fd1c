# The accounting program and its second build variant: the same sources; accounts2 differs
# only where ORBALT_ACCOUNTS2 says so.
foreach(variant accounts accounts2)
    add_executable(${variant} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    target_link_libraries(${variant} PRIVATE ${variant}_ui)
endforeach()

if(ORBALT_BUILD_TESTS)
    orbalt_add_test(NAME accounts_ui_tests
        SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/MainWindowTest.cpp
        LIBS orbalt_guitestmain accounts_ui orbalt_testdata Qt6::Test)
endif()
