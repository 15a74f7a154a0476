set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_ui_text ${here}/fake_fonts.cpp ${here}/fonts_test.cpp ${here}/text_test.cpp)
kol_test(test_platform_fonts ${here}/platform_fonts_test.cpp)

# The text frame is drawn by the platform renderer when the back end has one, else by the
# portable CPU rasteriser; its PNG goes to build/<platform>/artifacts/.
kol_test(test_text_frame ${here}/text_frame_test.cpp ${here}/png_writer.cpp)
if(EXISTS ${CMAKE_SOURCE_DIR}/platform/${KOL_PLATFORM}/renderer.cpp)
    set(frame_renderer 1)
else()
    set(frame_renderer 0)
endif()
target_compile_definitions(test_text_frame PRIVATE KOL_FRAME_RENDERER=${frame_renderer}
    KOL_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
