# Zero warnings on both compilers; sanitizers for the native debug build.
function(kol_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(KOL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

if(KOL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32)
    # The exe must run without extra DLLs: static libstdc++, libgcc and winpthread.
    add_link_options(-static -static-libgcc -static-libstdc++)
    add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
endif()
