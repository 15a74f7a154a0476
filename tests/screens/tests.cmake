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

# The home pages: App states made in the test drawn frame by frame, the sample project end to
# end with the stand-in game, and PNGs of the pages from the CPU rasteriser.
if(NOT WIN32)
    kol_test(test_screens_home ${here}/screens_fixture.cpp ${here}/home_fixture.cpp
        ${here}/home_page_test.cpp ${here}/home_combined_test.cpp
        ${here}/home_play_test.cpp ${here}/home_render_test.cpp ${KOL_STATE_FIXTURE_SOURCES}
        ${KOL_SAMPLE_COPY_SOURCES} ${KOL_UI_FRAME_SOURCES})
    target_compile_definitions(test_screens_home PRIVATE KOL_DISC_IMAGES="${kol_disc_images}"
        KOL_FAKE_GAME="$<TARGET_FILE:fake_game>" KOL_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
    add_dependencies(test_screens_home fake_game)
    set_tests_properties(test_screens_home PROPERTIES FIXTURES_REQUIRED disc_images
        FIXTURES_SETUP png_artifacts)
endif()
