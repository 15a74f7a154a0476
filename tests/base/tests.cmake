set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_base ${here}/json_test.cpp ${here}/file_io_test.cpp)

# PNGs written by zlib at several levels, filters and colour types (made at test time).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(png_fixtures ${CMAKE_BINARY_DIR}/png-fixtures)
add_test(NAME png_fixtures COMMAND ${Python3_EXECUTABLE} ${here}/png_tool.py make ${png_fixtures})
set_tests_properties(png_fixtures PROPERTIES FIXTURES_SETUP png_fixtures)

kol_test(test_png ARTIFACTS ${here}/png_test.cpp)
target_compile_definitions(test_png PRIVATE KOL_PNG_FIXTURES="${png_fixtures}")
set_tests_properties(test_png PROPERTIES FIXTURES_REQUIRED png_fixtures)

# Every PNG a test wrote into the artefacts folder must satisfy zlib and pngcheck.
add_test(NAME png_artifacts_zlib COMMAND ${CMAKE_COMMAND} -DPYTHON=${Python3_EXECUTABLE}
    -DTOOL=${here}/png_tool.py -DDIR=${KOL_ARTIFACTS_DIR} -DMODE=zlib -P ${here}/check_pngs.cmake)
add_test(NAME png_artifacts_pngcheck COMMAND ${CMAKE_COMMAND} -DDIR=${KOL_ARTIFACTS_DIR}
    -DMODE=pngcheck -P ${here}/check_pngs.cmake)
set_tests_properties(png_artifacts_zlib png_artifacts_pngcheck PROPERTIES
    FIXTURES_REQUIRED png_artifacts)
