# Parameter editor core: decoders, panel rules, edit rules, PID groups, security.
velkor_unit_test(params_decoding_rules velkor_params)
velkor_unit_test(params_decoders velkor_params)
velkor_unit_test(params_panel velkor_params)
velkor_unit_test(params_edit velkor_params)
velkor_unit_test(params_engine velkor_params velkor_sim)
velkor_unit_test(params_pid_groups velkor_params)
velkor_unit_test(params_security velkor_params)
velkor_unit_test(params_catalogue velkor_params velkor_sim_rigs)
