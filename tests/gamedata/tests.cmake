set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_game_settings ${here}/game_settings_test.cpp)
# The disc images are built natively with xorriso before the tests run (also for the Windows
# build, whose tests then read them through drive Z:).
set(kol_disc_images ${CMAKE_CURRENT_BINARY_DIR}/disc-images)
add_test(NAME gamedata_disc_images COMMAND sh ${here}/make_images.sh ${kol_disc_images})
set_tests_properties(gamedata_disc_images PROPERTIES FIXTURES_SETUP disc_images)

kol_test(test_gamedata ${here}/sha1_test.cpp ${here}/iso_image_test.cpp
    ${here}/disc_identify_test.cpp ${here}/iso_search_test.cpp)
target_compile_definitions(test_gamedata PRIVATE KOL_DISC_IMAGES="${kol_disc_images}")
set_tests_properties(test_gamedata PROPERTIES FIXTURES_REQUIRED disc_images)

kol_test(test_game_settings_query ${here}/game_settings_query_test.cpp)
target_compile_definitions(test_game_settings_query PRIVATE KOL_FAKE_GAME="$<TARGET_FILE:fake_game>")
add_dependencies(test_game_settings_query fake_game)
