# velkor-cli params and par against velkor-sim on a pseudo-terminal.
add_test(NAME params_cli_pty
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/params_cli_e2e.py
          --cli $<TARGET_FILE:velkor-cli> --sim $<TARGET_FILE:velkor-sim>)
set_tests_properties(params_cli_pty PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE LABELS e2e)
