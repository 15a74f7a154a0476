set(here ${CMAKE_CURRENT_LIST_DIR})
# The automation run's options and paths on both platforms.
kol_test(test_run_options ${here}/capture_options_test.cpp)
if(NOT WIN32)
    # The frame driver, the event loop against the stand-in window and the automation run, in
    # this process with scripted screens and the fake fonts, on a copy of the sample project.
    kol_test(test_run_loops ${here}/fake_screens.cpp ${here}/run_fixture.cpp
        ${here}/frame_test.cpp ${here}/loop_test.cpp ${here}/automation_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../tasks/sample_copy.cpp ${KOL_UI_FRAME_SOURCES})
    target_compile_definitions(test_run_loops PRIVATE KOL_FAKE_GAME="$<TARGET_FILE:fake_game>")
    add_dependencies(test_run_loops fake_game)
endif()
