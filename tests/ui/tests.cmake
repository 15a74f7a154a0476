set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_ui_draw ${here}/draw_test.cpp ${here}/shading_test.cpp ${here}/icons_test.cpp)
# Own program: its first test sees the palette before any blend.
kol_test(test_ui_palette ${here}/palette_test.cpp)
# The UI context and the widgets, frame by frame.
kol_test(test_ui_context ${here}/context_test.cpp ${here}/widgets_test.cpp ${here}/cards_test.cpp
    ${here}/scroll_test.cpp ${KOL_UI_FRAME_SOURCES})
