# System libraries each platform back end links against.
if(WIN32)
    target_link_libraries(kol PUBLIC
        ole32 shell32 shlwapi uuid user32 gdi32 advapi32 dwmapi winmm
        d3d11 dxgi dwrite)
else()
    find_package(Threads REQUIRED)
    find_package(PkgConfig REQUIRED)
    # The font stand-in of the POSIX build only; the product links neither.
    pkg_check_modules(KOL_FONTS REQUIRED IMPORTED_TARGET freetype2 fontconfig)
    target_link_libraries(kol PUBLIC Threads::Threads PkgConfig::KOL_FONTS)
endif()
