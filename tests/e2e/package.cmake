# The Debian package of the three programs, built from this build folder and run from a scratch
# root. A sanitized build makes no package anyone would ship.
if(NOT VELKOR_SANITIZE)
  add_test(NAME package_deb
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/package_e2e.py --build ${CMAKE_BINARY_DIR})
  set_tests_properties(package_deb PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE LABELS "e2e;package")
endif()
