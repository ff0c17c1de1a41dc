# velkor-sim on a pseudo-terminal against independent masters (mbpoll, pymodbus).
add_test(NAME sim_pty_masters
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/sim_pty_test.py --sim $<TARGET_FILE:velkor-sim>)
set_tests_properties(sim_pty_masters PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE LABELS e2e)
