# The layers point one way, and Win32 stays inside platform/ (native build only: a source check).
if(NOT WIN32)
    add_test(NAME layers COMMAND python3 -m unittest -v test_check_layers
        WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
    set_tests_properties(layers PROPERTIES ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")
endif()
