# velkor-cli ports and a refused open on a pseudo-terminal against velkor-sim.
add_test(NAME ports_cli_pty
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/ports_cli_e2e.py
          --cli $<TARGET_FILE:velkor-cli> --sim $<TARGET_FILE:velkor-sim> -v)
set_tests_properties(ports_cli_pty PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE LABELS e2e)
