# Parameter sets, the backup file and the FILE and PARAMETERS commands.
velkor_unit_test(backup velkor_backup velkor_params velkor_test_support)
