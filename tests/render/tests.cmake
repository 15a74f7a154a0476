set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_render_cpu ${here}/cpu_renderer_test.cpp ${here}/test_frame_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/test_frame.cpp)
target_compile_definitions(test_render_cpu PRIVATE KOL_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
# Its PNGs are checked by the artefact checks of tests/png.
set_tests_properties(test_render_cpu PROPERTIES FIXTURES_SETUP png_artifacts)
if(NOT WIN32)
    kol_test(test_render_posix ${here}/renderer_posix_test.cpp)
endif()

# Every widget in its states, drawn by the CPU rasteriser (the Direct3D twin is in tests/d3d).
kol_test(test_widget_strip_cpu ${here}/widget_strip_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/widget_strip.cpp ${KOL_UI_FRAME_SOURCES})
target_compile_definitions(test_widget_strip_cpu PRIVATE
    KOL_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
set_tests_properties(test_widget_strip_cpu PROPERTIES FIXTURES_SETUP png_artifacts)
