set(here ${CMAKE_CURRENT_LIST_DIR})
# The option dispatch, and the headless command line through the launcher executable on a copy
# of the sample project.
kol_test(test_run LAUNCHER FAKE_GAME DISC_IMAGES ${KOL_STATE_FIXTURE_SOURCES}
    ${KOL_SAMPLE_COPY_SOURCES} ${here}/dispatch_test.cpp ${here}/headless_test.cpp)
