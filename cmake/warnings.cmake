# Zero warnings on both compilers; sanitizers for the native debug build.
function(kol_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(KOL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# float-cast-overflow is not part of gcc's "undefined": a double out of the target's range cast
# to an integer (a number from a tool's answer) is caught too.
if(KOL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(WIN32)
    # The exe must run without extra DLLs: static libstdc++, libgcc and winpthread.
    add_link_options(-static -static-libgcc -static-libstdc++)
    add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
endif()
