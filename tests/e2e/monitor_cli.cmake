# velkor-cli monitor on a pseudo-terminal against velkor-sim.
add_test(NAME monitor_cli_pty
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/monitor_cli_e2e.py
          --cli $<TARGET_FILE:velkor-cli> --sim $<TARGET_FILE:velkor-sim>)
set_tests_properties(monitor_cli_pty PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE LABELS e2e)
