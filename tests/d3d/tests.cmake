set(here ${CMAKE_CURRENT_LIST_DIR})
# Both platforms: the committed shader bytecode is a container Windows accepts.
kol_test(test_shader_bytecode ${here}/shader_bytecode_test.cpp)

# Windows only: the Direct3D 11 renderer against the CPU rasteriser (under Wine + Xvfb), and
# the committed shader bytecode against a fresh compile of the HLSL.
if(WIN32)
    set(shaders ${CMAKE_SOURCE_DIR}/platform/win32/shaders)

    add_test(NAME shader_bytecode_current
             COMMAND compile_shaders --check ${shaders}/instance.hlsl ${shaders}/instance_shaders.h)

    kol_test(test_render_d3d ${here}/renderer_d3d_test.cpp
        ${CMAKE_SOURCE_DIR}/tests/support/test_frame.cpp)
    target_compile_definitions(test_render_d3d PRIVATE
        KOL_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
    # Its PNGs are checked by the artefact checks of tests/png.
    set_tests_properties(test_render_d3d PROPERTIES FIXTURES_SETUP png_artifacts)

    # Every widget in its states on the GPU against the CPU rasteriser.
    kol_test(test_widget_strip_d3d ${here}/widget_strip_d3d_test.cpp
        ${CMAKE_SOURCE_DIR}/tests/support/widget_strip.cpp ${KOL_UI_FRAME_SOURCES})
    target_compile_definitions(test_widget_strip_d3d PRIVATE
        KOL_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
    set_tests_properties(test_widget_strip_d3d PROPERTIES FIXTURES_SETUP png_artifacts)
endif()
