# The parameter panel in a bare window on the monitor engine and the simulated controllers.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

add_executable(params_panel_window_test ${CMAKE_CURRENT_LIST_DIR}/params_panel_test.cpp)
set_target_properties(params_panel_window_test PROPERTIES AUTOMOC ON)
target_link_libraries(params_panel_window_test PRIVATE velkor_panel_rig Qt6::Widgets Qt6::Test)
add_test(NAME params_panel_window_test COMMAND params_panel_window_test)
set_tests_properties(params_panel_window_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                                         TIMEOUT 120)
