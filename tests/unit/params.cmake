# Parameter editor core: decoders, panel rules, edit rules.
velkor_unit_test(params_decoding_rules velkor_params)
velkor_unit_test(params_decoders velkor_params)
velkor_unit_test(params_panel velkor_params)
velkor_unit_test(params_edit velkor_params)
velkor_unit_test(params_engine velkor_params velkor_sim)
