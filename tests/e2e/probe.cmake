# velkor-cli probe on a pseudo-terminal pair against an independent pymodbus slave.
if(TARGET velkor-cli OR EXISTS ${PROJECT_SOURCE_DIR}/src/cli/CMakeLists.txt)
  foreach(case ascii rtu vanish)
    add_test(NAME probe_pty_${case}
      COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/probe_e2e.py
              --cli $<TARGET_FILE:velkor-cli> test ${case})
    # The slave is a Python process with short RTU time-outs: keep the machine quiet meanwhile.
    set_tests_properties(probe_pty_${case} PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
  endforeach()
endif()
