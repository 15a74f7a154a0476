set(here ${CMAKE_CURRENT_LIST_DIR})
# The backdrop scenes and the emblem: invariants, determinism, record counts, allocations
# (counted by the program's own operator new), and PNG artefacts from the CPU rasteriser.
kol_test(test_screens_scene ${here}/scene_frame.cpp ${here}/alloc_counter.cpp
    ${here}/scene_test.cpp ${here}/city_buildings_test.cpp ${here}/emblem_test.cpp
    ${here}/scene_render_test.cpp)
target_compile_definitions(test_screens_scene PRIVATE KOL_ARTIFACTS_DIR="${KOL_ARTIFACTS_DIR}")
set_tests_properties(test_screens_scene PROPERTIES FIXTURES_SETUP png_artifacts)
