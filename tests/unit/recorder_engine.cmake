# The recorder's reply check and its error texts.
velkor_unit_test(recorder_engine velkor_recorder)
