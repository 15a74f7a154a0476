set(here ${CMAKE_CURRENT_LIST_DIR})
# Starters, completion and the chain on the App; the chain and the headless command line also
# for real, on a copy of the sample project (the latter through the launcher executable).
kol_test(test_tasks ${CMAKE_CURRENT_LIST_DIR}/../state/state_fixture.cpp
    ${here}/starters_test.cpp ${here}/finish_test.cpp ${here}/chain_test.cpp
    ${here}/sample_copy.cpp ${here}/headless_test.cpp)
target_compile_definitions(test_tasks PRIVATE KOL_DISC_IMAGES="${kol_disc_images}"
    KOL_FAKE_GAME="$<TARGET_FILE:fake_game>")
add_dependencies(test_tasks fake_game)
set_tests_properties(test_tasks PROPERTIES FIXTURES_REQUIRED disc_images)
