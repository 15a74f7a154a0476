set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_app_logic ${here}/progress_test.cpp ${here}/doctor_logic_test.cpp
    ${here}/discovery_test.cpp)
kol_test(test_app_runs ${here}/task_run_test.cpp ${here}/doctor_run_test.cpp
    ${here}/python_test.cpp ${here}/sample_project_test.cpp)
