set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_settings_problems ${here}/settings_test.cpp ${here}/problems_test.cpp
    ${here}/tool_scripts_test.cpp)
