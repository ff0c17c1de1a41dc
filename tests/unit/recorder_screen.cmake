# The recorder window's rules on the simulator, with its files on disk.
velkor_unit_test(recorder_screen velkor_recorder velkor_sim_rigs)
