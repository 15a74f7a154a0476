set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_ui_text ${here}/fake_fonts.cpp ${here}/fonts_test.cpp ${here}/text_test.cpp)
kol_test(test_platform_fonts ${here}/platform_fonts_test.cpp)
