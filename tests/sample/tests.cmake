# The sample project's tool scripts, run with the machine's python3 natively (the scripts are
# the same under Wine; the launcher's end-to-end runs exercise them there).
if(NOT WIN32)
    set(here ${CMAKE_CURRENT_LIST_DIR})
    add_test(NAME sample_scripts
        COMMAND python3 -m unittest -v test_sample_scripts
        WORKING_DIRECTORY ${here})
    set_tests_properties(sample_scripts PROPERTIES TIMEOUT 300
        ENVIRONMENT "KOL_SAMPLE_PROJECT=${KOL_SAMPLE_PROJECT};PYTHONDONTWRITEBYTECODE=1")
endif()
