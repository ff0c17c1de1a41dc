# The program's windows against velkor-sim on a pseudo-terminal.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(app_e2e_test app_e2e_test.cpp)
set_target_properties(app_e2e_test PROPERTIES AUTOMOC ON)
target_compile_definitions(app_e2e_test PRIVATE VELKOR_SIM="$<TARGET_FILE:velkor-sim>")
target_link_libraries(app_e2e_test PRIVATE velkor_app_ui velkor_test_support Qt6::Test)
add_dependencies(app_e2e_test velkor-sim)
add_test(NAME app_e2e_test COMMAND app_e2e_test)
set_tests_properties(app_e2e_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120
                                             RUN_SERIAL TRUE LABELS e2e)
