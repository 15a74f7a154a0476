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
# The frame root, the pages' shared state and actions, the choosers, the dialogs and the toasts,
# frame by frame on the POSIX window stand-in (its injected input and scripted dialogs); the
# choosers also end to end through the sample project's tool scripts.
if(NOT WIN32)
    kol_test(test_screens FAKE_GAME DISC_IMAGES ARTIFACTS ${here}/screens_fixture.cpp
        ${here}/frame_test.cpp ${here}/steps_test.cpp ${here}/actions_test.cpp
        ${here}/choosers_test.cpp ${here}/dialogs_test.cpp ${here}/toasts_test.cpp
        ${here}/page_helpers_test.cpp ${here}/automation_test.cpp ${here}/artefact_test.cpp
        ${KOL_STATE_FIXTURE_SOURCES} ${KOL_SAMPLE_COPY_SOURCES} ${KOL_UI_FRAME_SOURCES})
else()
    # The real program under Wine: the hidden run and the dialogs' screenshots (artefacts).
    kol_test(test_screens_win32 LAUNCHER FAKE_GAME ARTIFACTS ${here}/screens_win32_test.cpp
        ${KOL_SAMPLE_COPY_SOURCES})
endif()

# The automation scenarios (every --screen value and --demo name) and the component gallery,
# frame by frame.
if(NOT WIN32)
    kol_test(test_screens_scenarios DISC_IMAGES ${here}/screens_fixture.cpp
        ${here}/automation_scenarios_test.cpp ${here}/gallery_test.cpp
        ${KOL_STATE_FIXTURE_SOURCES} ${KOL_UI_FRAME_SOURCES})
endif()

# The screenshot set through the real launcher's automation run (CPU rasteriser natively,
# Direct3D 11 under Wine), kept in artifacts/screens; natively also the comparison of the two
# builds' sets, which scripts/test runs again once the Wine tests have written theirs.
kol_test(test_screens_shots LAUNCHER FAKE_GAME ARTIFACTS ${here}/screenshots_test.cpp
    ${KOL_SAMPLE_COPY_SOURCES})
# Alone: its six launchers at once beside other Wine tests overload the Wine server.
set_tests_properties(test_screens_shots PROPERTIES TIMEOUT 1800 RUN_SERIAL TRUE)
if(NOT WIN32)
    kol_test(test_screens_shots_compare ARTIFACTS ${here}/screenshots_compare_test.cpp)
    target_compile_definitions(test_screens_shots_compare PRIVATE
        KOL_WIN_SHOTS_DIR="${CMAKE_SOURCE_DIR}/build/win/artifacts/screens")
    set_tests_properties(test_screens_shots_compare PROPERTIES DEPENDS test_screens_shots)
endif()

# The sheets: the sliding layer, the saves (thumbnails from real PNGs, backup and restore through
# the sample project's backup tool), the launcher settings and help, and their screenshots.
if(NOT WIN32)
    kol_test(test_screens_sheets FAKE_GAME DISC_IMAGES ARTIFACTS ${here}/screens_fixture.cpp
        ${here}/sheets_fixture.cpp ${here}/sheets_layer_test.cpp ${here}/sheets_saves_test.cpp
        ${here}/sheets_settings_test.cpp ${here}/sheets_help_test.cpp
        ${here}/sheets_render_test.cpp
        ${KOL_STATE_FIXTURE_SOURCES} ${KOL_SAMPLE_COPY_SOURCES} ${KOL_UI_FRAME_SOURCES})
endif()

# The game settings page and its rows: the pure rules, the rows frame by frame, the page end to
# end through the stand-in game, and its screenshots.
if(NOT WIN32)
    kol_test(test_screens_game_settings FAKE_GAME DISC_IMAGES ARTIFACTS
        ${here}/screens_fixture.cpp ${here}/sheets_fixture.cpp ${here}/drawn_text.cpp
        ${here}/game_settings_fixture.cpp ${here}/game_settings_rules_test.cpp ${here}/game_settings_rows_test.cpp
        ${here}/game_settings_page_test.cpp ${here}/game_settings_render_test.cpp
        ${KOL_STATE_FIXTURE_SOURCES} ${KOL_UI_FRAME_SOURCES})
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

# The home pages: App states made in the test drawn frame by frame, the sample project end to
# end with the stand-in game, and PNGs of the pages from the CPU rasteriser.
if(NOT WIN32)
    kol_test(test_screens_home FAKE_GAME DISC_IMAGES ARTIFACTS ${here}/screens_fixture.cpp
        ${here}/home_fixture.cpp ${here}/home_page_test.cpp ${here}/home_combined_test.cpp
        ${here}/home_play_test.cpp ${here}/home_render_test.cpp ${KOL_STATE_FIXTURE_SOURCES}
        ${KOL_SAMPLE_COPY_SOURCES} ${KOL_UI_FRAME_SOURCES})
endif()

# The mods page: the listing's readers, the page frame by frame, its commands end to end
# through the sample project's mods tool, and its screenshot.
if(NOT WIN32)
    kol_test(test_screens_mods FAKE_GAME DISC_IMAGES ARTIFACTS ${here}/screens_fixture.cpp
        ${here}/sheets_fixture.cpp ${here}/mods_fixture.cpp ${here}/mods_listing_test.cpp
        ${here}/mods_page_test.cpp ${here}/mods_tool_test.cpp ${here}/mods_render_test.cpp
        ${KOL_STATE_FIXTURE_SOURCES} ${KOL_SAMPLE_COPY_SOURCES} ${KOL_UI_FRAME_SOURCES})
endif()

# The pages' own geometry in one table of page states over window sizes, UI scales and themes,
# on the machine's fonts, with the home pages' text contrast measured on the CPU rasteriser.
if(NOT WIN32)
    kol_test(test_screens_layout DISC_IMAGES ARTIFACTS ${here}/screens_fixture.cpp
        ${here}/home_fixture.cpp ${here}/layout_test.cpp ${KOL_STATE_FIXTURE_SOURCES}
        ${KOL_UI_FRAME_SOURCES})
endif()
