set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_ui_draw ${here}/draw_test.cpp ${here}/icons_test.cpp)
# Own program: its first test sees the palette before any blend.
kol_test(test_ui_palette ${here}/palette_test.cpp)
kol_test(test_ui_text ${KOL_FAKE_FONTS_SOURCES} ${here}/fonts_test.cpp ${here}/text_test.cpp)
kol_test(test_text_frame ARTIFACTS ${here}/text_frame_test.cpp)
# The UI context and the widgets, frame by frame.
kol_test(test_ui_context ${here}/context_test.cpp ${here}/widgets_test.cpp ${here}/cards_test.cpp
    ${here}/scroll_test.cpp ${KOL_UI_FRAME_SOURCES})
# Every widget in its states, drawn by the CPU rasteriser and, under Wine, by Direct3D 11.
kol_test(test_widget_strip_cpu ARTIFACTS ${here}/widget_strip_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/widget_strip.cpp ${KOL_UI_FRAME_SOURCES})
if(WIN32)
    kol_test(test_widget_strip_d3d ARTIFACTS ${here}/widget_strip_d3d_test.cpp
        ${CMAKE_SOURCE_DIR}/tests/support/widget_strip.cpp ${KOL_UI_FRAME_SOURCES})
endif()
