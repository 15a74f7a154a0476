set(here ${CMAKE_CURRENT_LIST_DIR})
# The font module defines ui::glyphAtlas; until it is in the tree the tests bring their own.
set(render_atlas_stub)
file(GLOB ui_sources ${CMAKE_SOURCE_DIR}/ui/*.cpp)
set(atlas_defined FALSE)
foreach(source IN LISTS ui_sources)
    file(STRINGS ${source} hit REGEX "GlyphAtlas glyphAtlas")
    if(hit)
        set(atlas_defined TRUE)
    endif()
endforeach()
if(NOT atlas_defined)
    set(render_atlas_stub ${here}/glyph_atlas_stub.cpp)
endif()

kol_test(test_render_cpu ${here}/cpu_renderer_test.cpp ${here}/test_frame_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/test_frame.cpp ${render_atlas_stub})
target_compile_definitions(test_render_cpu PRIVATE KOL_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
# Its PNGs are checked by the artefact checks of tests/png.
set_tests_properties(test_render_cpu PROPERTIES FIXTURES_SETUP png_artifacts)
if(NOT WIN32)
    kol_test(test_render_posix ${here}/renderer_posix_test.cpp ${render_atlas_stub})
endif()
