set(here ${CMAKE_CURRENT_LIST_DIR})
kol_test(test_platform_system LAUNCHER ${here}/system_test.cpp ${here}/entry_test.cpp
    ${here}/regular_file_test.cpp)
kol_test(test_platform_process ${here}/process_rules_test.cpp ${here}/process_test.cpp)
kol_test(test_platform_fonts ${here}/platform_fonts_test.cpp)

# The renderers: the shading maths and the CPU rasteriser on both platforms, the off-screen
# POSIX renderer natively, Direct3D 11 against the CPU rasteriser under Wine + Xvfb.
kol_test(test_render_cpu ARTIFACTS ${here}/shading_test.cpp ${here}/cpu_renderer_test.cpp
    ${here}/render_batch_test.cpp
    ${here}/test_frame_test.cpp ${CMAKE_SOURCE_DIR}/tests/support/test_frame.cpp)
# The contract every renderer keeps, run against this build's one.
kol_test(test_renderer_contract ${here}/renderer_contract_test.cpp)
if(NOT WIN32)
    kol_test(test_render_posix ${here}/renderer_posix_test.cpp)
endif()
# The committed shader bytecode is a container Windows accepts (both platforms), and under
# Wine matches a fresh compile of the HLSL.
kol_test(test_shader_bytecode ${here}/shader_bytecode_test.cpp)
if(WIN32)
    set(shaders ${CMAKE_SOURCE_DIR}/platform/win32/shaders)
    add_test(NAME shader_bytecode_current
             COMMAND compile_shaders --check ${shaders}/instance.hlsl ${shaders}/instance_shaders.h)
    kol_test(test_render_d3d ARTIFACTS ${here}/renderer_d3d_test.cpp
        ${CMAKE_SOURCE_DIR}/tests/support/test_frame.cpp)
endif()

# The window: its portable rules on both platforms.
kol_test(test_window_rules ${here}/window_rules_test.cpp)
if(WIN32)
    # The real window under Wine + Xvfb: messages, hit testing, the wait, 2x scale, file drops.
    kol_test(test_window_win32 ${here}/window_win32_test.cpp)
    # Alone on the X screen: its input through the system queue goes to the window under the
    # pointer, which another test's window must not be.
    set_tests_properties(test_window_win32 PROPERTIES RUN_SERIAL TRUE)
else()
    # The stand-in: its event queue, the wait's time-out, wake-ups from another thread, dialogs.
    kol_test(test_window_stand_in ${here}/window_stand_in_test.cpp ${KOL_FAKE_FONTS_SOURCES})
endif()
if(WIN32)
    # The same binary's tests of 2x scale and theme changes in the second prefix of
    # scripts/test-win (LogPixels 192), where no other test runs.
    add_test(NAME test_window_win32_2x COMMAND test_window_win32
        --gtest_filter=Win32WindowOwnPrefix.*)
    set_tests_properties(test_window_win32_2x PROPERTIES ENVIRONMENT "KOL_WINE_HIDPI=1"
        TIMEOUT 600)
endif()
