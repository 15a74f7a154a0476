set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_app_logic ${here}/progress_test.cpp ${here}/doctor_logic_test.cpp
    ${here}/discovery_test.cpp)
kol_test(test_app_runs ${here}/task_run_test.cpp ${here}/doctor_run_test.cpp
    ${here}/python_test.cpp ${here}/sample_project_test.cpp)
kol_test(test_launcher_core LAUNCHER ${here}/model_test.cpp ${here}/shortcut_test.cpp
    ${here}/restart_test.cpp)
kol_test(test_settings_problems ${here}/settings_test.cpp ${here}/problems_test.cpp
    ${here}/tool_scripts_test.cpp)
kol_test(test_game_state FAKE_GAME DISC_IMAGES ${KOL_STATE_FIXTURE_SOURCES}
    ${here}/switch_disc_test.cpp ${here}/load_state_test.cpp ${here}/play_test.cpp)
# Starters, completion and the chain on the App; the chain also for real, on a copy of the
# sample project.
kol_test(test_tasks FAKE_GAME DISC_IMAGES ${KOL_STATE_FIXTURE_SOURCES} ${KOL_SAMPLE_COPY_SOURCES}
    ${here}/starters_test.cpp ${here}/finish_test.cpp ${here}/chain_test.cpp)
