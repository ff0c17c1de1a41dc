# Serial link: port interface, simulated port, the three clients' timing, device map, probe.
velkor_unit_test(link_timing velkor_comm)
velkor_unit_test(monitor_link velkor_comm velkor_test_support)
velkor_unit_test(recorder_link velkor_comm velkor_test_support)
velkor_unit_test(port_setup_link velkor_comm velkor_test_support)
velkor_unit_test(serial_device_map velkor_comm)
velkor_unit_test(virtual_port velkor_test_support)
velkor_unit_test(probe velkor_cli_core velkor_test_support)
velkor_unit_test(qt_serial_port velkor_comm_qt)
