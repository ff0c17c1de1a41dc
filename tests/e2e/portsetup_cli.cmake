# velkor-cli search and set-protocol on a pseudo-terminal against velkor-sim.
add_test(NAME portsetup_cli_pty
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/portsetup_cli_e2e.py
          --cli $<TARGET_FILE:velkor-cli> --sim $<TARGET_FILE:velkor-sim>)
set_tests_properties(portsetup_cli_pty PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE LABELS e2e)
