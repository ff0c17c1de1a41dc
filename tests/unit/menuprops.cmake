# Menu property editor: items and codes, grid, .m$s files, the window's rules and the menu jobs.
velkor_unit_test(menuprops velkor_menuprops velkor_sim velkor_test_support)
