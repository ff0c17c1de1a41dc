# velkor-cli record on a pseudo-terminal against velkor-sim.
add_test(NAME record_cli_pty
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/record_cli_e2e.py
          --cli $<TARGET_FILE:velkor-cli> --sim $<TARGET_FILE:velkor-sim>)
set_tests_properties(record_cli_pty PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE LABELS e2e)
