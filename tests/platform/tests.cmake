set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_platform_system ${here}/system_test.cpp ${here}/entry_test.cpp)
kol_test(test_platform_process ${here}/process_rules_test.cpp ${here}/process_test.cpp)
