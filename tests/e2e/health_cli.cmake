# velkor-cli monitor --health and --trace on a pseudo-terminal against velkor-sim with faults.
add_test(NAME health_cli_pty
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/health_cli_e2e.py
          --cli $<TARGET_FILE:velkor-cli> --sim $<TARGET_FILE:velkor-sim>)
set_tests_properties(health_cli_pty PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE LABELS e2e)
