set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_launcher_core ${here}/json_test.cpp ${here}/dispatch_test.cpp ${here}/model_test.cpp
    ${here}/file_io_test.cpp ${here}/shortcut_test.cpp ${here}/restart_test.cpp)
