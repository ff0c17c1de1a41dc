# Every window's texts whole, on a screen of the design height and on a 1280x800 one.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

add_executable(clipped_text_test ${CMAKE_CURRENT_LIST_DIR}/clipped_text_test.cpp)
set_target_properties(clipped_text_test PROPERTIES AUTOMOC ON)
target_include_directories(clipped_text_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(clipped_text_test PRIVATE velkor_app_ui velkor_demo velkor_sim_rigs
                                                Qt6::Widgets Qt6::Test)
foreach(screen design_height 1280x800)
  add_test(NAME clipped_text_test_${screen} COMMAND clipped_text_test)
  set_tests_properties(
    clipped_text_test_${screen}
    PROPERTIES ENVIRONMENT
               "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screens/${screen}.json"
               TIMEOUT 300)
endforeach()
