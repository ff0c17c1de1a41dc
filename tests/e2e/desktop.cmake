# The real program on a virtual X display, driven with synthetic mouse and keys and read through
# the accessibility interface. A sanitized build is left out, as the desktop libraries it loads
# are not built for it.
if(NOT VELKOR_SANITIZE)
  add_test(NAME desktop_demo_e2e
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/desktop_e2e.py --velkor $<TARGET_FILE:velkor>)
  set_tests_properties(desktop_demo_e2e PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE LABELS e2e)
endif()
