# Ramp/soak programs: texts, table file, write steps, edit rules, curve and the window's rules.
velkor_unit_test(rampsoak velkor_rampsoak)
