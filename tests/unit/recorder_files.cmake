# The recorder's record and CSV files: writing while recording and loading for replay.
velkor_unit_test(recorder_files velkor_recorder velkor_test_support)
