// The floor of a windowed program's start-up under the same system: a window (created but not
// shown, as in the launcher's hidden run), a Direct3D 11 device and swap chain, one cleared
// frame presented, then exit. scripts/bench-window times it beside the launcher.
#include <d3d11.h>
#include <dxgi.h>
#include <windows.h>

namespace {

// Nothing here posts a quit message and the program runs no message loop: messages sent during
// window creation arrive directly, and the process ends by returning from wWinMain.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"FirstFrameFloor";
    if (!RegisterClassExW(&windowClass)) return 1;
    HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, L"floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, 1100, 700, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;

    // Width and height stay zero, so DXGI takes them from the window's client area. The flip model
    // needs at least two buffers and no multisampling, hence the counts of 2 and 1.
    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferCount = 2;
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.OutputWindow = window;
    desc.SampleDesc.Count = 1;
    desc.Windowed = TRUE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    IDXGISwapChain* swapChain = nullptr;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    HRESULT result = D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0,
                                                   nullptr, 0, D3D11_SDK_VERSION, &desc, &swapChain,
                                                   &device, nullptr, &context);
    // Without a usable hardware device, the same description is tried on WARP, the software
    // rasteriser; the exit code is 1 only when both fail.
    if (FAILED(result))
        result = D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_WARP, nullptr, 0, nullptr,
                                               0, D3D11_SDK_VERSION, &desc, &swapChain, &device,
                                               nullptr, &context);
    if (FAILED(result)) return 1;

    // GetBuffer adds a reference, so backBuffer needs its own Release below, besides the one for
    // the view made from it.
    ID3D11Texture2D* backBuffer = nullptr;
    swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&backBuffer));
    ID3D11RenderTargetView* target = nullptr;
    device->CreateRenderTargetView(backBuffer, nullptr, &target);
    const float clear[4] = {0.1f, 0.1f, 0.12f, 1.0f};
    context->ClearRenderTargetView(target, clear);
    swapChain->Present(1, 0);

    // One Release for each reference taken above, and the window goes last because the swap chain
    // presents to it.
    target->Release();
    backBuffer->Release();
    context->Release();
    device->Release();
    swapChain->Release();
    DestroyWindow(window);
    return 0;
}
