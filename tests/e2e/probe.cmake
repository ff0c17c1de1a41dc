# velkor-cli probe on a pseudo-terminal pair against an independent pymodbus slave.
foreach(case ascii rtu vanish)
  add_test(NAME probe_pty_${case}
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/probe_e2e.py
            --cli $<TARGET_FILE:velkor-cli> test ${case})
  set_tests_properties(probe_pty_${case} PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE LABELS e2e)
endforeach()
