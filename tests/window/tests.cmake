set(here ${CMAKE_CURRENT_LIST_DIR})
# Both platforms: the portable rules of the window.
kol_test(test_window_rules ${here}/window_rules_test.cpp)
if(WIN32)
    # The real window under Wine + Xvfb: messages, hit testing, the wait, 2x scale, file drops.
    kol_test(test_window_win32 ${here}/window_win32_test.cpp)
    # Alone on the X screen: its input through the system queue goes to the window under the
    # pointer, which another test's window must not be.
    set_tests_properties(test_window_win32 PROPERTIES RUN_SERIAL TRUE)
else()
    # The stand-in: its event queue, the wait's time-out, wake-ups from another thread, dialogs.
    kol_test(test_window_stand_in ${here}/window_stand_in_test.cpp)
endif()
if(WIN32)
    # The same binary's tests of 2x scale and theme changes in the second prefix of
    # scripts/test-win (LogPixels 192), where no other test runs.
    add_test(NAME test_window_win32_2x COMMAND test_window_win32
        --gtest_filter=Win32WindowOwnPrefix.*)
    set_tests_properties(test_window_win32_2x PROPERTIES ENVIRONMENT "KOL_WINE_HIDPI=1"
        TIMEOUT 600)
endif()
