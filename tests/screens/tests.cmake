set(here ${CMAKE_CURRENT_LIST_DIR})
# The backdrop scenes and the emblem: invariants, determinism, record counts, allocations
# (counted by the program's own operator new), and PNG artefacts from the CPU rasteriser.
kol_test(test_screens_scene ${here}/scene_frame.cpp ${here}/alloc_counter.cpp
    ${here}/scene_test.cpp ${here}/city_buildings_test.cpp ${here}/emblem_test.cpp
    ${here}/scene_render_test.cpp)
target_compile_definitions(test_screens_scene PRIVATE KOL_ARTIFACTS_DIR="${KOL_ARTIFACTS_DIR}")
set_tests_properties(test_screens_scene PROPERTIES FIXTURES_SETUP png_artifacts)

# The frame root, the pages' shared state and actions, the choosers, the dialogs and the toasts,
# frame by frame on the POSIX window stand-in (its injected input and scripted dialogs); the
# choosers also end to end through the sample project's tool scripts.
if(NOT WIN32)
    kol_test(test_screens ${here}/screens_fixture.cpp ${here}/frame_test.cpp
        ${here}/steps_test.cpp ${here}/actions_test.cpp ${here}/choosers_test.cpp
        ${here}/dialogs_test.cpp ${here}/toasts_test.cpp ${here}/page_helpers_test.cpp
        ${here}/automation_test.cpp ${here}/artefact_test.cpp
        ${KOL_STATE_FIXTURE_SOURCES}
        ${KOL_SAMPLE_COPY_SOURCES} ${KOL_UI_FRAME_SOURCES})
    target_compile_definitions(test_screens PRIVATE KOL_DISC_IMAGES="${kol_disc_images}"
        KOL_FAKE_GAME="$<TARGET_FILE:fake_game>" KOL_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
    add_dependencies(test_screens fake_game)
    set_tests_properties(test_screens PROPERTIES FIXTURES_REQUIRED disc_images
        FIXTURES_SETUP png_artifacts)
else()
    # The real program under Wine: the hidden run and the dialogs' screenshots (artefacts).
    kol_test(test_screens_win32 ${here}/screens_win32_test.cpp
        ${KOL_SAMPLE_COPY_SOURCES})
    target_compile_definitions(test_screens_win32 PRIVATE
        KOL_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts" KOL_FAKE_GAME="$<TARGET_FILE:fake_game>")
    add_dependencies(test_screens_win32 fake_game)
    set_tests_properties(test_screens_win32 PROPERTIES FIXTURES_SETUP png_artifacts)
endif()

# The task progress page: outcomes, texts, buttons and their actions frame by frame, a failing
# build of the sample project end to end, and PNGs of each outcome (the machine's fonts).
if(NOT WIN32)
    kol_test(test_screens_task FAKE_GAME DISC_IMAGES ARTIFACTS ${here}/screens_fixture.cpp
        ${here}/drawn_text.cpp ${here}/task_page_test.cpp ${KOL_STATE_FIXTURE_SOURCES}
        ${KOL_SAMPLE_COPY_SOURCES} ${KOL_UI_FRAME_SOURCES})
endif()

# The title bar: hit regions against what it drew, tabs, sheet and window buttons, a dialog
# blocking it, the product label's width rule; PNGs of its looks (the machine's fonts).
if(NOT WIN32)
    kol_test(test_screens_title DISC_IMAGES ARTIFACTS ${here}/screens_fixture.cpp
        ${here}/drawn_text.cpp ${here}/title_bar_test.cpp ${KOL_STATE_FIXTURE_SOURCES}
        ${KOL_UI_FRAME_SOURCES})
endif()

# The set-up wizard: its frame, the four steps, the walk through them on the sample project and
# the steps' screenshots; under Wine the real program's screenshot of each step.
if(NOT WIN32)
    kol_test(test_screens_setup FAKE_GAME DISC_IMAGES ARTIFACTS
        ${here}/screens_fixture.cpp ${here}/setup_support.cpp
        ${here}/setup_frame_test.cpp ${here}/setup_steps_test.cpp ${here}/setup_walk_test.cpp
        ${here}/setup_shots_test.cpp
        ${KOL_STATE_FIXTURE_SOURCES} ${KOL_SAMPLE_COPY_SOURCES} ${KOL_UI_FRAME_SOURCES})
else()
    kol_test(test_screens_setup_win32 LAUNCHER FAKE_GAME DISC_IMAGES ARTIFACTS
        ${here}/setup_win32_test.cpp ${KOL_SAMPLE_COPY_SOURCES})
endif()
