set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_platform_system ${here}/system_test.cpp ${here}/entry_test.cpp)
