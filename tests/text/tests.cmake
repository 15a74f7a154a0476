set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_ui_text ${here}/fake_fonts.cpp ${here}/fonts_test.cpp ${here}/text_test.cpp)
kol_test(test_platform_fonts ${here}/platform_fonts_test.cpp)

# The text frame's PNG goes to build/<platform>/artifacts/ (checked by tests/png).
kol_test(test_text_frame ${here}/text_frame_test.cpp)
target_compile_definitions(test_text_frame PRIVATE KOL_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
set_tests_properties(test_text_frame PROPERTIES FIXTURES_SETUP png_artifacts)
