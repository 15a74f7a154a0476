# System libraries each platform back end links against.
if(WIN32)
    target_link_libraries(kol PUBLIC
        ole32 shell32 shlwapi uuid user32 gdi32 advapi32 dwmapi winmm
        d3d11 dxgi dwrite)
else()
    find_package(Threads REQUIRED)
    target_link_libraries(kol PUBLIC Threads::Threads)
endif()
