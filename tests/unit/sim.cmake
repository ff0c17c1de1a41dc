# Controller simulator: register models, line, faults.
velkor_unit_test(sim_registers velkor_sim)
velkor_unit_test(sim_security velkor_sim)
velkor_unit_test(sim_transfer velkor_sim)
velkor_unit_test(sim_line velkor_sim)
velkor_unit_test(sim_process velkor_sim)
velkor_unit_test(sim_command_line velkor_sim)
velkor_unit_test(sim_serial_port velkor_sim velkor_test_support)
velkor_unit_test(demo_line velkor_demo)
