# Line traffic: the ring, the tap, bus health and its advice, the traffic window's rules.
velkor_unit_test(traffic velkor_traffic velkor_test_support)
velkor_unit_test(traffic_view velkor_traffic velkor_test_support)
