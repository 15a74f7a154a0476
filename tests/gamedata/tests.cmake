set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_game_settings ${here}/game_settings_test.cpp)
# The fixture disc images (kol_disc_images), for every test that names DISC_IMAGES.
add_test(NAME gamedata_disc_images COMMAND sh ${here}/make_images.sh ${kol_disc_images})
set_tests_properties(gamedata_disc_images PROPERTIES FIXTURES_SETUP disc_images)

kol_test(test_gamedata DISC_IMAGES ${here}/sha1_test.cpp ${here}/iso_image_test.cpp
    ${here}/disc_identify_test.cpp ${here}/iso_search_test.cpp)

kol_test(test_game_settings_query FAKE_GAME ${here}/game_settings_query_test.cpp)

# The digest check of the configuration: a shipping build type without both digests, or a
# malformed digest, does not configure; a debug build, or a shipping one with both, does.
# Each case: name|build type|aro digest|tmo digest|refusal (empty: configures).
set(sha1 cdbfe3af9106cc3c21d26d8d7e64d8e71be3bcac)
set(kol_digest_cases
    "release_without_digests|Release|||needs KOL_ARO_BOOT_SHA1"
    "release_without_one|RelWithDebInfo|${sha1}||needs KOL_TMO_BOOT_SHA1"
    "malformed|Debug|ABC||must be empty or 40"
    "release_with_both|Release|${sha1}|${sha1}|"
    "debug_without|Debug|||")
foreach(case IN LISTS kol_digest_cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 build_type)
    list(GET fields 2 aro)
    list(GET fields 3 tmo)
    list(GET fields 4 refusal)
    add_test(NAME release_digests_${name} COMMAND ${CMAKE_COMMAND}
        -DCMAKE_BUILD_TYPE=${build_type} -DKOL_ARO_BOOT_SHA1=${aro} -DKOL_TMO_BOOT_SHA1=${tmo}
        -P ${CMAKE_SOURCE_DIR}/cmake/release-digests.cmake)
    if(refusal)
        # The script fails with the refusal in its output.
        set_tests_properties(release_digests_${name} PROPERTIES PASS_REGULAR_EXPRESSION
            "${refusal}")
    endif()
endforeach()
