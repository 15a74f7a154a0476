// Anchor for the frame cost on a software GPU: Dear ImGui 1.86 (Debian's sources) on Direct3D 11.
// Each frame: the demo window plus a 700x500 window holding a 4000-line log scrolled by the
// clipper (as bench/imgui_frame.cpp), presented with Present(0, 0). Built and run by
// scripts/bench-software, outside the CMake build (it needs the Dear ImGui sources).
// Usage: anchor.exe [seconds=10] [width=1100] [height=700] [hidden=0] [style=0: plain, 1: four
// full-window translucent quads added]
// Prints frames drawn, wall seconds, process CPU (GetProcessTimes) for the loop and in total, and
// the draw data of the last frame (vertices, indices, draw commands).
#include "imgui.h"
#include "imgui_impl_dx11.h"
#include "imgui_impl_win32.h"
#include <d3d11.h>
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Each of these holds one reference, taken in main before the loop and given back after it. The
// target view is made once from buffer 0 and serves every frame.
static ID3D11Device* g_device = nullptr;
static ID3D11DeviceContext* g_context = nullptr;
static IDXGISwapChain* g_swap = nullptr;
static ID3D11RenderTargetView* g_rtv = nullptr;

extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND, UINT, WPARAM, LPARAM);

// Dear ImGui sees each message first, and a nonzero answer ends the handling. Closing the window
// reaches DefWindowProcW, which destroys it; WM_DESTROY then posts the WM_QUIT that ends main's
// loop.
static LRESULT WINAPI wndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (ImGui_ImplWin32_WndProcHandler(hwnd, msg, wp, lp)) return true;
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Kernel plus user seconds summed over all threads of the process, so the result can grow faster
// than wall time.
static double processCpu() {
    FILETIME c, e, k, u;
    GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u);
    // FILETIME counts 100 ns units, so 25,000,000 becomes 2.5 s. The high half is widened before
    // the shift, because shifting a 32-bit value by 32 is undefined.
    auto f = [](FILETIME t) { return (double)(((unsigned long long)t.dwHighDateTime << 32) | t.dwLowDateTime) / 1e7; };
    return f(k) + f(u);
}

// The counter's zero point is arbitrary, so only the difference of two calls has a meaning.
static double now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

int main(int argc, char** argv) {
    double seconds = argc > 1 ? atof(argv[1]) : 10.0;
    int width = argc > 2 ? atoi(argv[2]) : 1100;
    int height = argc > 3 ? atoi(argv[3]) : 700;
    bool hidden = argc > 4 && atoi(argv[4]) != 0;
    int style = argc > 5 ? atoi(argv[5]) : 0;
    // Taken before the window and device exist, so the total CPU figure includes the set-up that
    // the loop figure leaves out.
    double cpu0 = processCpu();

    WNDCLASSEXW wc = {sizeof(wc), CS_CLASSDC, wndProc, 0, 0, GetModuleHandleW(nullptr), nullptr,
                      nullptr, nullptr, nullptr, L"ImGuiAnchor", nullptr};
    RegisterClassExW(&wc);
    // The requested size is that of the client area. If the borders turn {0, 0, 1100, 700} into
    // {-8, -31, 1108, 708}, the window is made 1116x739, which is why left and top are subtracted.
    RECT r = {0, 0, width, height};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd = CreateWindowW(wc.lpszClassName, L"ImGui anchor", WS_OVERLAPPEDWINDOW, 50, 50,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);

    DXGI_SWAP_CHAIN_DESC sd = {};
    sd.BufferCount = 2;
    sd.BufferDesc.Width = width;
    sd.BufferDesc.Height = height;
    sd.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    sd.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    sd.OutputWindow = hwnd;
    sd.SampleDesc.Count = 1;
    sd.Windowed = TRUE;
    sd.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    // Feature levels are tried in this order, so 10.0 is taken only where 11.0 is not available.
    D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_0};
    D3D_FEATURE_LEVEL got;
    HRESULT hr = D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels, 2,
                                               D3D11_SDK_VERSION, &sd, &g_swap, &g_device, &got, &g_context);
    if (FAILED(hr)) {
        printf("D3D11CreateDeviceAndSwapChain failed 0x%08lx\n", (unsigned long)hr);
        return 1;
    }
    ID3D11Texture2D* back = nullptr;
    g_swap->GetBuffer(0, IID_PPV_ARGS(&back));
    g_device->CreateRenderTargetView(back, nullptr, &g_rtv);
    // The view keeps its own reference to the texture, so the local one can go at once.
    back->Release();
    {
        // Walks from the device to its adapter to report what the figures were measured on. If a
        // step fails, the zeroed description prints as an empty name.
        IDXGIDevice* dx = nullptr;
        IDXGIAdapter* ad = nullptr;
        DXGI_ADAPTER_DESC desc = {};
        if (SUCCEEDED(g_device->QueryInterface(IID_PPV_ARGS(&dx))) && SUCCEEDED(dx->GetAdapter(&ad)))
            ad->GetDesc(&desc);
        printf("adapter: %ls\n", desc.Description);
        if (ad) ad->Release();
        if (dx) dx->Release();
    }

    if (!hidden) {
        ShowWindow(hwnd, SW_SHOWDEFAULT);
        UpdateWindow(hwnd);
    }

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // With no ini file, Dear ImGui neither loads nor saves window positions, so every run starts
    // from the same layout and the FirstUseEver position below applies.
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplWin32_Init(hwnd);
    ImGui_ImplDX11_Init(g_device, g_context);

    // Built once before the loop, so making the strings is not part of the loop's figures.
    std::vector<std::string> log;
    for (int i = 0; i < 4000; ++i)
        log.push_back("[build] [" + std::to_string(i) + "/3400] Building CXX object generated/unit_" +
                      std::to_string(i) + ".cpp.obj");

    const float clear[4] = {0.07f, 0.08f, 0.10f, 1.0f};
    long long frames = 0;
    double loopCpu0 = 0, t0 = 0;
    int lastVtx = 0, lastIdx = 0, lastCmds = 0;
    double lastArea = 0;
    bool done = false;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            // A flag is needed because a break here would leave only the message loop, not the
            // frame loop around it.
            if (msg.message == WM_QUIT) done = true;
        }
        if (done) break;
        if (frames == 1) {  // after the first frame, as the launcher's own timing report does
            loopCpu0 = processCpu();
            t0 = now();
        }
        // t0 is set only once a frame has been drawn, hence the guard. Even with seconds = 0, one
        // frame is drawn before the loop ends.
        if (frames >= 1 && now() - t0 >= seconds) break;

        // Both backends go before ImGui::NewFrame, which needs the display size and time step that
        // the Win32 one fills in.
        ImGui_ImplDX11_NewFrame();
        ImGui_ImplWin32_NewFrame();
        ImGui::NewFrame();
        // At 1100x700 the quads add 4 x 770,000 = 3,080,000 blended pixels, which raises the
        // printed overdraw by 4.
        if (style == 1) {
            // Fill experiment: four full-window translucent quads behind everything.
            ImDrawList* bg = ImGui::GetBackgroundDrawList();
            for (int k = 0; k < 4; ++k)
                bg->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2((float)width, (float)height),
                                            IM_COL32(40, 60, 90, 60), IM_COL32(90, 40, 60, 60),
                                            IM_COL32(20, 20, 20, 60), IM_COL32(60, 90, 40, 60));
        }
        ImGui::ShowDemoWindow();
        ImGui::SetNextWindowPos(ImVec2(20, 160), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(700, 500));
        ImGui::Begin("Log");
        // The clipper yields only the index ranges in view, so the cost follows the window's
        // height and not the 4000 lines.
        ImGuiListClipper clip;
        clip.Begin((int)log.size());
        while (clip.Step())
            for (int i = clip.DisplayStart; i < clip.DisplayEnd; ++i) ImGui::TextUnformatted(log[i].c_str());
        // After the clipper the cursor stands below the last line, so ratio 1 scrolls to the end.
        // Once is enough, as the window keeps its scroll position.
        if (frames == 0) ImGui::SetScrollHereY(1.0f);
        ImGui::End();
        ImGui::Render();
        ImDrawData* dd = ImGui::GetDrawData();
        // Overwritten on each pass, so after the loop these describe the last frame drawn.
        lastVtx = dd->TotalVtxCount;
        lastIdx = dd->TotalIdxCount;
        lastCmds = 0;
        lastArea = 0;
        for (int n = 0; n < dd->CmdListsCount; ++n) {
            const ImDrawList* l = dd->CmdLists[n];
            lastCmds += l->CmdBuffer.Size;
            // Pixels covered by the triangles (the area of each, its clip rectangle not applied).
            for (const ImDrawCmd& cmd : l->CmdBuffer) {
                for (unsigned e = 0; e + 2 < cmd.ElemCount; e += 3) {
                    const ImVec2& a = l->VtxBuffer[l->IdxBuffer[cmd.IdxOffset + e] + cmd.VtxOffset].pos;
                    const ImVec2& b = l->VtxBuffer[l->IdxBuffer[cmd.IdxOffset + e + 1] + cmd.VtxOffset].pos;
                    const ImVec2& c = l->VtxBuffer[l->IdxBuffer[cmd.IdxOffset + e + 2] + cmd.VtxOffset].pos;
                    // The cross product is twice the signed area: (0,0), (10,0), (0,4) gives 40,
                    // so 20 pixels. Its sign depends on the winding, so a negative one is flipped
                    // before adding.
                    double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                    lastArea += cross < 0 ? -cross / 2 : cross / 2;
                }
            }
        }
        // The backend draws into whichever target is bound, so binding and clearing must come
        // before RenderDrawData.
        g_context->OMSetRenderTargets(1, &g_rtv, nullptr);
        g_context->ClearRenderTargetView(g_rtv, clear);
        ImGui_ImplDX11_RenderDrawData(dd);
        g_swap->Present(0, 0);
        ++frames;
    }
    // Both clocks are read before the printing and the shutdown, which keeps those out of the
    // figures.
    double wall = now() - t0;
    double cpu1 = processCpu();
    // The first frame was drawn before the clocks started, so it is not counted: 601 frames in 10
    // s are reported as 600, or 60 fps.
    long long loopFrames = frames - 1;
    printf("anchor: %dx%d %s style %d: frames drawn %lld in %.2f s = %.2f fps; loop CPU %.2f s = %.4f s/frame; "
           "total CPU %.2f s; last frame %d vertices, %d indices (%d triangles), %d draw calls, %.0f pixels covered (overdraw %.2f)\n",
           width, height, hidden ? "hidden" : "shown", style, loopFrames, wall, loopFrames / wall,
           cpu1 - loopCpu0, (cpu1 - loopCpu0) / (loopFrames > 0 ? loopFrames : 1), cpu1 - cpu0, lastVtx, lastIdx,
           lastIdx / 3, lastCmds, lastArea, lastArea / (double(width) * height));
    fflush(stdout);

    // The backends keep their state in the Dear ImGui context and use the device, so they shut
    // down before either is released.
    ImGui_ImplDX11_Shutdown();
    ImGui_ImplWin32_Shutdown();
    ImGui::DestroyContext();
    g_rtv->Release();
    g_swap->Release();
    g_context->Release();
    g_device->Release();
    DestroyWindow(hwnd);
    return 0;
}
