# Display rules of the monitor screen, the PC port settings face, the device search plan and the
# application shell.
velkor_unit_test(slot_display velkor_monitor)
velkor_unit_test(monitor_screen velkor_monitor)
velkor_unit_test(pc_settings_face velkor_portsetup)
velkor_unit_test(search_plan velkor_portsetup)
velkor_unit_test(change_face velkor_portsetup)
velkor_unit_test(com_button_hints velkor_portsetup)
velkor_unit_test(shell velkor_app_core)
