set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_settings_problems ${here}/settings_test.cpp)
