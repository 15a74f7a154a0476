# Checks the two boot-executable digests: each empty or 40 lower-case hex digits, and both set
# in a shipping build type, where without them every genuine disc would read as damaged.
# Included by the top-level CMakeLists; also runs as a script (cmake -D... -P) for its test.
foreach(digest KOL_ARO_BOOT_SHA1 KOL_TMO_BOOT_SHA1)
    string(LENGTH "${${digest}}" digest_length)
    if(NOT digest_length EQUAL 0 AND
       (NOT digest_length EQUAL 40 OR NOT "${${digest}}" MATCHES "^[0-9a-f]+$"))
        message(FATAL_ERROR "${digest} must be empty or 40 lower-case hex digits")
    endif()
    if(digest_length EQUAL 0 AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
        message(FATAL_ERROR "a ${CMAKE_BUILD_TYPE} build needs ${digest}: without it every "
            "genuine disc reads as an unsupported build (the test builds pass the fixture "
            "digests of tests/gamedata/make_images.sh, see scripts/fixture-digests)")
    endif()
endforeach()
