# The windows on a pseudo-terminal whose far end goes away: killed, removed or silent.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(vanished_port_e2e_test vanished_port_e2e_test.cpp)
set_target_properties(vanished_port_e2e_test PROPERTIES AUTOMOC ON)
target_compile_definitions(vanished_port_e2e_test PRIVATE VELKOR_SIM="$<TARGET_FILE:velkor-sim>")
target_link_libraries(vanished_port_e2e_test PRIVATE velkor_app_ui velkor_test_support Qt6::Test)
add_dependencies(vanished_port_e2e_test velkor-sim)
add_test(NAME vanished_port_e2e_test COMMAND vanished_port_e2e_test)
set_tests_properties(vanished_port_e2e_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                                       TIMEOUT 300 RUN_SERIAL TRUE LABELS e2e)
