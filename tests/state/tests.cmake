set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_game_state ${here}/state_fixture.cpp ${here}/switch_disc_test.cpp
    ${here}/load_state_test.cpp ${here}/play_test.cpp)
target_compile_definitions(test_game_state PRIVATE
    KOL_DISC_IMAGES="${kol_disc_images}"
    KOL_FAKE_GAME="$<TARGET_FILE:fake_game>")
add_dependencies(test_game_state fake_game)
set_tests_properties(test_game_state PROPERTIES FIXTURES_REQUIRED disc_images)
