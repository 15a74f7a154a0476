set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_game_settings ${here}/game_settings_test.cpp)
