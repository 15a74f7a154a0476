set(here ${CMAKE_CURRENT_LIST_DIR})
# The option dispatch, and the headless command line through the launcher executable on a copy
# of the sample project.
kol_test(test_run LAUNCHER FAKE_GAME DISC_IMAGES ${KOL_STATE_FIXTURE_SOURCES}
    ${KOL_SAMPLE_COPY_SOURCES} ${here}/dispatch_test.cpp ${here}/headless_test.cpp)
# The automation run's options and paths on both platforms.
kol_test(test_run_options ${here}/capture_options_test.cpp)
if(NOT WIN32)
    # The frame driver, the event loop against the stand-in window and the automation run, in
    # this process with scripted screens and the fake fonts, on a copy of the sample project.
    kol_test(test_run_loops FAKE_GAME ${here}/fake_screens.cpp ${here}/run_fixture.cpp
        ${here}/frame_test.cpp ${here}/loop_test.cpp ${here}/automation_test.cpp
        ${KOL_SAMPLE_COPY_SOURCES} ${KOL_UI_FRAME_SOURCES})
endif()
