// The Direct3D 11 renderer: device (hardware, else WARP), the window's flip-model swap chain or
// an off-screen target, the glyph atlas texture, a growing instance buffer, and the frame's
// records drawn as the batch's runs, one instanced draw with its kind's pixel shader each, after
// the picture of the list's still start. Presents, recovers a lost device, reads frames back.
//
// Index: State / Release and creation / Atlas and instances (and the resize and recovery
// steps) / Interface (init, frame, present with the retry of a failed recovery, read-back).
#include "platform/renderer.h"

#include "platform/draw_instance.h"
#include "platform/glyph_atlas.h"
#include "platform/render_batch.h"
#include "platform/system.h"
#include "platform/win32/renderer_hooks.h"
#include "platform/win32/shaders/instance_shaders.h"

#include <d3d11.h>
#include <dxgi1_3.h>
#include <dxgi1_5.h>
#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

RendererInfo rendererInfo;
RendererTestHooks rendererTestHooks;

namespace {

//~ State

struct RendererState {
    HWND window = nullptr;
    int32_t width = 1, height = 1;

    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    IDXGISwapChain1* swapChain = nullptr;
    HANDLE frameLatency = nullptr; // null when IDXGISwapChain2 is missing (Wine)
    UINT swapChainFlags = 0;
    bool tearing = false;
    ID3D11Texture2D* offscreen = nullptr;
    ID3D11RenderTargetView* target = nullptr;

    ID3D11VertexShader* vertexShader = nullptr;
    ID3D11PixelShader* pixelShaders[ShaderCount] = {};
    ID3D11InputLayout* inputLayout = nullptr;
    ID3D11BlendState* blend = nullptr;
    ID3D11RasterizerState* rasterizer = nullptr;
    ID3D11SamplerState* sampler = nullptr;
    ID3D11Buffer* constants = nullptr;

    ID3D11Buffer* instances = nullptr;
    int32_t capacity = 0; // in instances
    ID3D11Texture2D* atlas = nullptr;
    ID3D11ShaderResourceView* atlasView = nullptr;
    int32_t atlasSize = 0, atlasGeneration = 0;
    RenderBatch batch;      // this frame's runs; kept for its capacity
    RenderBatch startBatch; // the still start's runs, when its picture is drawn anew
    StillStart still;
    ID3D11Texture2D* picture = nullptr; // the still start's picture, the target's size
    ID3D11RenderTargetView* pictureView = nullptr;
    int32_t pictureWidth = 0, pictureHeight = 0;

    // Threads that appeared while the device was made: Direct3D's own, which may go on with a
    // released device's work (Wine's command stream tears the swap chain down there).
    std::vector<DWORD> deviceThreads;

    bool frameWaited = false;
    bool resetRequested = false;

    // After a failed recovery: when to try again, and the delay after that one fails too.
    bool lost = false;
    double retryAt = 0;
    double retryDelay = 0;
};

RendererState state;

// Seconds before the first retry of a failed recovery; doubled per failure up to the cap.
constexpr double firstRetryDelay = 0.5;
constexpr double maxRetryDelay = 8.0;
// Seconds a release waits at most for the threads its device started.
constexpr double deviceThreadWait = 0.5;

struct FrameConstants {
    float width, height;       // render target in pixels
    float atlasInv, atlasInv2; // 1 / atlas side, twice
};
static_assert(sizeof(FrameConstants) == 16);

double clockNow() {
    return rendererTestHooks.clock ? rendererTestHooks.clock() : now();
}

template <class T> void release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

std::string failure(const char* step, HRESULT hr) {
    char text[160];
    std::snprintf(text, sizeof text, "Direct3D: %s failed (0x%08lX)", step,
                  static_cast<unsigned long>(hr));
    return text;
}

//~ Release and creation

// The ids of this process's threads; empty when no snapshot can be taken.
void listThreads(std::vector<DWORD>& ids) {
    ids.clear();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == self) ids.push_back(entry.th32ThreadID);
    CloseHandle(snapshot);
}

// Release returns before Direct3D has finished with a device on its own threads: under Wine
// the command stream thread then still tears the swap chain down on the window. A window
// destroyed or a process that ends meanwhile races that work, and the process can hang on its
// way out. So a release waits for the threads the device started, at most deviceThreadWait.
void awaitDeviceThreads() {
    const double until = now() + deviceThreadWait;
    for (DWORD id : state.deviceThreads) {
        HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
        if (!thread) continue; // ended
        const double left = until - now();
        if (left > 0) WaitForSingleObject(thread, DWORD(left * 1000) + 1);
        CloseHandle(thread);
    }
    state.deviceThreads.clear();
}

void releaseTarget() {
    if (state.context) state.context->OMSetRenderTargets(0, nullptr, nullptr);
    release(state.target);
    release(state.offscreen);
    release(state.pictureView);
    release(state.picture);
    state.pictureWidth = state.pictureHeight = 0;
    state.still = StillStart{};
}

// Everything but the window handle and the size.
void releaseAll() {
    if (state.context) state.context->ClearState();
    releaseTarget();
    release(state.atlasView);
    release(state.atlas);
    state.atlasSize = state.atlasGeneration = 0;
    release(state.instances);
    state.capacity = 0;
    release(state.constants);
    release(state.sampler);
    release(state.rasterizer);
    release(state.blend);
    release(state.inputLayout);
    for (ID3D11PixelShader*& shader : state.pixelShaders) release(shader);
    release(state.vertexShader);
    if (state.frameLatency) CloseHandle(state.frameLatency);
    state.frameLatency = nullptr;
    release(state.swapChain);
    state.swapChainFlags = 0;
    state.tearing = false;
    if (state.context) state.context->Flush();
    release(state.context);
    release(state.device);
    awaitDeviceThreads();
    state.frameWaited = false;
}

// A plain 2D texture: one mip level, no multisampling, the GPU's own memory.
D3D11_TEXTURE2D_DESC textureDesc(UINT width, UINT height, DXGI_FORMAT format, UINT bindFlags) {
    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = format;
    desc.SampleDesc.Count = 1;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = bindFlags;
    return desc;
}

// A texture of the target's size and format that can be drawn into.
D3D11_TEXTURE2D_DESC targetTextureDesc() {
    return textureDesc(UINT(state.width), UINT(state.height), DXGI_FORMAT_B8G8R8A8_UNORM,
                       D3D11_BIND_RENDER_TARGET);
}

bool createRenderTarget(std::string& error) {
    ID3D11Texture2D* texture = nullptr;
    HRESULT hr;
    if (state.swapChain) {
        hr = state.swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D),
                                        reinterpret_cast<void**>(&texture));
    } else {
        const D3D11_TEXTURE2D_DESC desc = targetTextureDesc();
        hr = state.device->CreateTexture2D(&desc, nullptr, &texture);
        if (SUCCEEDED(hr)) {
            state.offscreen = texture;
            texture->AddRef();
        }
    }
    if (FAILED(hr)) {
        error = failure("back buffer", hr);
        return false;
    }
    hr = state.device->CreateRenderTargetView(texture, nullptr, &state.target);
    texture->Release();
    if (FAILED(hr)) {
        error = failure("CreateRenderTargetView", hr);
        return false;
    }
    return true;
}

bool createDeviceOnly(std::string& error) {
    ++rendererTestHooks.creationAttempts;
    if (rendererTestHooks.failCreations > 0) {
        --rendererTestHooks.failCreations;
        error = failure("D3D11CreateDevice", E_FAIL);
        return false;
    }
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0,
                                        D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0};
    const UINT flags = D3D11_CREATE_DEVICE_SINGLETHREADED | D3D11_CREATE_DEVICE_BGRA_SUPPORT;
    const D3D_DRIVER_TYPE drivers[] = {D3D_DRIVER_TYPE_HARDWARE, D3D_DRIVER_TYPE_WARP};
    HRESULT hr = E_FAIL;
    for (D3D_DRIVER_TYPE driver : drivers) {
        if (driver == D3D_DRIVER_TYPE_HARDWARE && rendererTestHooks.forceWarp) continue;
        // With all four levels, then without 11_1 (runtimes before 11.1 refuse it).
        for (UINT first = 0; first < 2; ++first) {
            hr = D3D11CreateDevice(nullptr, driver, nullptr, flags, levels + first, 4 - first,
                                   D3D11_SDK_VERSION, &state.device, nullptr, &state.context);
            if (SUCCEEDED(hr)) {
                rendererInfo.warp = driver == D3D_DRIVER_TYPE_WARP;
                return true;
            }
        }
    }
    error = failure("D3D11CreateDevice", hr);
    return false;
}

// The adapter's description as UTF-8 of at most 127 bytes, cut on a code-point boundary.
void readAdapterName() {
    IDXGIDevice* dxgi = nullptr;
    IDXGIAdapter* adapter = nullptr;
    DXGI_ADAPTER_DESC desc = {};
    if (SUCCEEDED(
            state.device->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(&dxgi))) &&
        SUCCEEDED(dxgi->GetAdapter(&adapter)) && SUCCEEDED(adapter->GetDesc(&desc))) {
        desc.Description[127] = 0;
        std::string name = toUtf8(desc.Description);
        if (name.size() > 127) {
            size_t cut = 127;
            while (cut > 0 && (uint8_t(name[cut]) & 0xC0) == 0x80) --cut;
            name.resize(cut);
        }
        rendererInfo.adapter = name;
    }
    release(adapter);
    release(dxgi);
    rendererInfo.backend = "Direct3D 11";
}

bool createSwapChain(std::string& error) {
    IDXGIDevice* dxgi = nullptr;
    IDXGIAdapter* adapter = nullptr;
    IDXGIFactory2* factory = nullptr;
    HRESULT hr =
        state.device->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(&dxgi));
    if (SUCCEEDED(hr)) hr = dxgi->GetAdapter(&adapter);
    if (SUCCEEDED(hr))
        hr = adapter->GetParent(__uuidof(IDXGIFactory2), reinterpret_cast<void**>(&factory));
    release(adapter);
    release(dxgi);
    if (FAILED(hr)) {
        error = failure("IDXGIFactory2", hr);
        return false;
    }

    IDXGIFactory5* factory5 = nullptr;
    state.tearing = false;
    if (SUCCEEDED(factory->QueryInterface(__uuidof(IDXGIFactory5),
                                          reinterpret_cast<void**>(&factory5)))) {
        BOOL allow = FALSE;
        if (SUCCEEDED(factory5->CheckFeatureSupport(DXGI_FEATURE_PRESENT_ALLOW_TEARING, &allow,
                                                    sizeof allow)))
            state.tearing = allow != FALSE;
        factory5->Release();
    }

    DXGI_SWAP_CHAIN_DESC1 desc = {};
    desc.Width = UINT(state.width);
    desc.Height = UINT(state.height);
    desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.Stereo = FALSE;
    desc.SampleDesc.Count = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 2;
    desc.Scaling = DXGI_SCALING_NONE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    desc.AlphaMode = DXGI_ALPHA_MODE_IGNORE;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT;
    if (state.tearing) desc.Flags |= DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING;
    hr = factory->CreateSwapChainForHwnd(state.device, state.window, &desc, nullptr, nullptr,
                                         &state.swapChain);
    if (SUCCEEDED(hr)) factory->MakeWindowAssociation(state.window, DXGI_MWA_NO_ALT_ENTER);
    factory->Release();
    if (FAILED(hr)) {
        error = failure("CreateSwapChainForHwnd", hr);
        return false;
    }
    state.swapChainFlags = desc.Flags;

    // The waitable object keeps latency at one frame; without IDXGISwapChain2 (Wine) the
    // renderer runs without it and waitForFrame returns at once.
    IDXGISwapChain2* swapChain2 = nullptr;
    if (SUCCEEDED(state.swapChain->QueryInterface(__uuidof(IDXGISwapChain2),
                                                  reinterpret_cast<void**>(&swapChain2)))) {
        swapChain2->SetMaximumFrameLatency(1);
        state.frameLatency = swapChain2->GetFrameLatencyWaitableObject();
        swapChain2->Release();
    }
    rendererInfo.tearing = state.tearing;
    return true;
}

bool createPipeline(std::string& error) {
    ID3D11Device* d = state.device;
    // The message carries the device's own result code (a test hook cuts the bytecode short).
    SIZE_T vsBytes = rendererTestHooks.truncateShaders ? 16 : sizeof shaders::instanceVs;
    HRESULT hr = d->CreateVertexShader(shaders::instanceVs, vsBytes, nullptr, &state.vertexShader);
    static_assert(std::size(shaders::instancePixelShaders) == ShaderCount);
    for (int i = 0; i < ShaderCount && SUCCEEDED(hr); ++i)
        hr = d->CreatePixelShader(shaders::instancePixelShaders[i].code,
                                  shaders::instancePixelShaders[i].size, nullptr,
                                  &state.pixelShaders[i]);
    if (FAILED(hr)) {
        error = failure("shaders", hr);
        return false;
    }

    // draw::Instance, one per instance: the byte offsets of its fields.
    const D3D11_INPUT_CLASSIFICATION perInstance = D3D11_INPUT_PER_INSTANCE_DATA;
    const D3D11_INPUT_ELEMENT_DESC layout[] = {
        {"RECT", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, perInstance, 1},
        {"UV", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 16, perInstance, 1},
        {"RADII", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 32, perInstance, 1},
        {"CLIP", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 48, perInstance, 1},
        {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 64, perInstance, 1},
        {"COLOR", 1, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 68, perInstance, 1},
        {"COLOR", 2, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 72, perInstance, 1},
        {"KIND", 0, DXGI_FORMAT_R32_UINT, 0, 76, perInstance, 1},
        {"PARAMS", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 80, perInstance, 1},
    };
    static_assert(offsetof(draw::Instance, uv) == 16 && offsetof(draw::Instance, radii) == 32 &&
                  offsetof(draw::Instance, clip) == 48 && offsetof(draw::Instance, color1) == 68 &&
                  offsetof(draw::Instance, color2) == 72 && sizeof(draw::Instance) == 96);
    hr = d->CreateInputLayout(layout, UINT(std::size(layout)), shaders::instanceVs,
                              sizeof shaders::instanceVs, &state.inputLayout);
    if (FAILED(hr)) {
        error = failure("CreateInputLayout", hr);
        return false;
    }

    // Premultiplied colour, Porter-Duff over.
    D3D11_BLEND_DESC blend = {};
    D3D11_RENDER_TARGET_BLEND_DESC& rt = blend.RenderTarget[0];
    rt.BlendEnable = TRUE;
    rt.SrcBlend = rt.SrcBlendAlpha = D3D11_BLEND_ONE;
    rt.DestBlend = rt.DestBlendAlpha = D3D11_BLEND_INV_SRC_ALPHA;
    rt.BlendOp = rt.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    rt.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;

    D3D11_RASTERIZER_DESC raster = {};
    raster.FillMode = D3D11_FILL_SOLID;
    raster.CullMode = D3D11_CULL_NONE;
    raster.DepthClipEnable = TRUE;

    D3D11_SAMPLER_DESC sampler = {};
    sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    sampler.AddressU = sampler.AddressV = sampler.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    sampler.ComparisonFunc = D3D11_COMPARISON_NEVER;
    sampler.MaxLOD = D3D11_FLOAT32_MAX;

    D3D11_BUFFER_DESC constants = {};
    constants.ByteWidth = sizeof(FrameConstants);
    constants.Usage = D3D11_USAGE_DEFAULT;
    constants.BindFlags = D3D11_BIND_CONSTANT_BUFFER;

    hr = d->CreateBlendState(&blend, &state.blend);
    if (SUCCEEDED(hr)) hr = d->CreateRasterizerState(&raster, &state.rasterizer);
    if (SUCCEEDED(hr)) hr = d->CreateSamplerState(&sampler, &state.sampler);
    if (SUCCEEDED(hr)) hr = d->CreateBuffer(&constants, nullptr, &state.constants);
    if (FAILED(hr)) {
        error = failure("pipeline state", hr);
        return false;
    }
    return true;
}

bool createDeviceParts(std::string& error) {
    rendererInfo.warp = false;
    if (!createDeviceOnly(error)) return false;
    readAdapterName();
    if (state.window && !createSwapChain(error)) return false;
    return createRenderTarget(error) && createPipeline(error);
}

// The device and everything on it; notes the threads that appeared meanwhile.
bool createDevice(std::string& error) {
    std::vector<DWORD> before;
    listThreads(before);
    const bool made = createDeviceParts(error);
    listThreads(state.deviceThreads);
    const DWORD self = GetCurrentThreadId();
    std::erase_if(state.deviceThreads, [&](DWORD id) {
        return id == self || std::find(before.begin(), before.end(), id) != before.end();
    });
    return made;
}

//~ Atlas and instances

// Re-creates the atlas texture when the atlas grew or was cleared, then uploads the dirty
// rectangle (all of it after re-creation) and marks the atlas clean; true when the texture
// changed.
bool uploadAtlas(ui::GlyphAtlas& a) {
    int32_t size = std::max(a.size, 1);
    if (!state.atlas || state.atlasSize != a.size || state.atlasGeneration != a.generation) {
        release(state.atlasView);
        release(state.atlas);
        const D3D11_TEXTURE2D_DESC desc =
            textureDesc(UINT(size), UINT(size), DXGI_FORMAT_R8_UNORM, D3D11_BIND_SHADER_RESOURCE);
        if (FAILED(state.device->CreateTexture2D(&desc, nullptr, &state.atlas)) ||
            FAILED(
                state.device->CreateShaderResourceView(state.atlas, nullptr, &state.atlasView))) {
            release(state.atlasView);
            release(state.atlas);
            return true;
        }
        state.atlasSize = a.size;
        state.atlasGeneration = a.generation;
        ui::markAtlasDirty(a);
    }
    int32_t x0 = std::max(a.dirtyX0, 0), y0 = std::max(a.dirtyY0, 0);
    int32_t x1 = std::min(a.dirtyX1, size), y1 = std::min(a.dirtyY1, size);
    if (x0 >= x1 || y0 >= y1) return false;
    // The pixels must cover the whole atlas; a short buffer is never read past its end.
    const bool changed = a.pixels.size() >= size_t(size) * size_t(size);
    if (changed) {
        D3D11_BOX box = {UINT(x0), UINT(y0), 0, UINT(x1), UINT(y1), 1};
        const uint8_t* source = a.pixels.data() + size_t(y0) * size_t(size) + size_t(x0);
        state.context->UpdateSubresource(state.atlas, 0, &box, source, UINT(size), 0);
        rendererInfo.bytesUploaded += uint64_t(x1 - x0) * uint64_t(y1 - y0);
    }
    ui::markAtlasClean(a);
    return changed;
}

// Grows the instance buffer geometrically (at least 4096, doubling) until it holds count.
bool reserveInstances(size_t count) {
    if (size_t(state.capacity) >= count) return true;
    release(state.instances);
    size_t capacity = std::max<size_t>(size_t(state.capacity) * 2, 4096);
    while (capacity < count) capacity *= 2;
    state.capacity = 0;
    if (capacity > UINT32_MAX / sizeof(draw::Instance)) return false;
    D3D11_BUFFER_DESC desc = {};
    desc.ByteWidth = UINT(capacity * sizeof(draw::Instance));
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    if (FAILED(state.device->CreateBuffer(&desc, nullptr, &state.instances))) return false;
    state.capacity = int32_t(capacity);
    return true;
}

// The records go up as an update of the buffer's used part, not a map: a map under Wine waits
// (spinning) until the rasteriser has finished the frame before, an update is queued.
// Both parts go up one after the other; false when there is nothing to draw.
bool uploadInstances(const std::vector<draw::Instance>& first,
                     const std::vector<draw::Instance>& second) {
    const size_t count = first.size() + second.size();
    if (count == 0 || !reserveInstances(count)) return false;
    UINT at = 0;
    for (const std::vector<draw::Instance>* part : {&first, &second}) {
        if (part->empty()) continue;
        const UINT bytes = UINT(part->size() * sizeof(draw::Instance));
        const D3D11_BOX box = {at, 0, 0, at + bytes, 1, 1};
        state.context->UpdateSubresource(state.instances, 0, &box, part->data(), 0, 0);
        at += bytes;
    }
    rendererInfo.bytesUploaded += uint64_t(count) * sizeof(draw::Instance);
    return true;
}

// The still start's picture at the target's size; false when it cannot be made.
bool fitPicture() {
    if (state.picture && state.pictureWidth == state.width && state.pictureHeight == state.height)
        return true;
    release(state.pictureView);
    release(state.picture);
    const D3D11_TEXTURE2D_DESC desc = targetTextureDesc();
    if (FAILED(state.device->CreateTexture2D(&desc, nullptr, &state.picture)) ||
        FAILED(state.device->CreateRenderTargetView(state.picture, nullptr, &state.pictureView))) {
        release(state.pictureView);
        release(state.picture);
        return false;
    }
    state.pictureWidth = state.width;
    state.pictureHeight = state.height;
    return true;
}

void bindPipeline() {
    ID3D11DeviceContext* c = state.context;
    D3D11_VIEWPORT viewport = {0, 0, float(state.width), float(state.height), 0, 1};
    c->RSSetViewports(1, &viewport);
    c->RSSetState(state.rasterizer);
    c->OMSetBlendState(state.blend, nullptr, 0xFFFFFFFF);
    c->IASetInputLayout(state.inputLayout);
    c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    UINT stride = sizeof(draw::Instance), offset = 0;
    c->IASetVertexBuffers(0, 1, &state.instances, &stride, &offset);
    c->VSSetShader(state.vertexShader, nullptr, 0);
    c->VSSetConstantBuffers(0, 1, &state.constants);
    c->PSSetConstantBuffers(0, 1, &state.constants);
    c->PSSetShaderResources(0, 1, &state.atlasView);
    c->PSSetSamplers(0, 1, &state.sampler);
}

// Painter's order: the runs one after the other, each with its kind's shader; base is where
// the batch's records start in the instance buffer.
void drawRuns(const RenderBatch& batch, uint32_t base) {
    for (const DrawRun& run : batch.runs) {
        state.context->PSSetShader(state.pixelShaders[run.shader], nullptr, 0);
        state.context->DrawInstanced(4, run.count, 0, base + run.first);
    }
    rendererInfo.drawCalls += int32_t(batch.runs.size());
}

void writeConstants(int32_t atlasSize) {
    float inv = 1.0f / float(std::max(atlasSize, 1));
    FrameConstants c = {float(state.width), float(state.height), inv, inv};
    state.context->UpdateSubresource(state.constants, 0, nullptr, &c, 0, 0);
}

// The swap chain's buffers or the off-screen texture follow the client size; false when the
// frame cannot be drawn (minimised, or the resize failed). A failed resize leaves no view, and
// is tried again by the next frame whatever its size, so a window that goes back to its old
// size is not left without a target.
bool fitTarget(int32_t width, int32_t height) {
    if (width == state.width && height == state.height && state.target) return true;
    if (width < 1 || height < 1) return false;
    releaseTarget();
    if (state.swapChain) {
        state.context->Flush();
        HRESULT hr = E_FAIL;
        if (rendererTestHooks.failResizes > 0)
            --rendererTestHooks.failResizes;
        else
            hr = state.swapChain->ResizeBuffers(0, UINT(width), UINT(height), DXGI_FORMAT_UNKNOWN,
                                                state.swapChainFlags);
        if (FAILED(hr)) return false;
    }
    state.width = width;
    state.height = height;
    std::string ignored;
    return createRenderTarget(ignored);
}

void recover() {
    state.resetRequested = false; // this re-creation answers any pending request
    releaseAll();
    std::string ignored;
    if (createDevice(ignored)) {
        state.lost = false;
        state.retryDelay = 0;
    } else {
        // Stay without a device, and try again later, each time waiting twice as long.
        releaseAll();
        state.lost = true;
        state.retryDelay =
            state.retryDelay > 0 ? std::min(state.retryDelay * 2, maxRetryDelay) : firstRetryDelay;
        state.retryAt = clockNow() + state.retryDelay;
    }
    // The atlas texture went with the device: the next frame makes it anew and uploads the
    // whole atlas.
}

} // namespace

int32_t rendererInstanceCapacity() {
    return state.capacity;
}

bool rendererHasDevice() {
    return state.device != nullptr;
}

//~ Interface

bool initRenderer(void* window, int32_t width, int32_t height, std::string& error) {
    shutdownRenderer();
    state.window = static_cast<HWND>(window);
    state.width = std::max(width, 1);
    state.height = std::max(height, 1);
    if (!createDevice(error)) {
        shutdownRenderer();
        return false;
    }
    return true;
}

void shutdownRenderer() {
    releaseAll();
    state = RendererState{};
    rendererInfo = RendererInfo{};
}

void waitForFrame() {
    if (state.frameWaited) return;
    if (state.frameLatency) WaitForSingleObjectEx(state.frameLatency, 1000, TRUE);
    state.frameWaited = true;
}

void renderFrame(const std::vector<draw::Instance>& list, ui::GlyphAtlas& atlas,
                 uint32_t clearColour, int32_t width, int32_t height) {
    rendererInfo.instances = 0;
    rendererInfo.drawCalls = 0;
    rendererInfo.bytesUploaded = 0;
    if (!state.device) return;
    if (!fitTarget(width, height)) return;

    const bool atlasChanged = uploadAtlas(atlas);
    //- The still start (its picture drawn anew when it is new), then the rest or the damage
    //  drawn anew over it; both go up in one buffer, the start's records first.
    StillPlan plan = planStillStart(state.still, list.data(), list.size(), clearColour, state.width,
                                    state.height, atlasChanged);
    if (plan.count > 0 && !fitPicture()) {
        state.still = StillStart{};
        plan = {};
    }
    RenderBatch& start = state.startBatch;
    start.instances.clear();
    start.runs.clear();
    if (plan.redraw) buildBatch(list.data(), plan.count, state.width, state.height, start);
    buildFrameRest(plan, state.still, list.data(), list.size(), state.width, state.height,
                   state.batch);
    const bool draw = uploadInstances(start.instances, state.batch.instances);
    writeConstants(atlas.size);

    ID3D11DeviceContext* c = state.context;
    const float clear[4] = {
        float(clearColour & 0xFF) / 255.0f, float((clearColour >> 8) & 0xFF) / 255.0f,
        float((clearColour >> 16) & 0xFF) / 255.0f, float(clearColour >> 24) / 255.0f};
    if (draw) bindPipeline();
    if (plan.redraw) {
        c->OMSetRenderTargets(1, &state.pictureView, nullptr);
        c->ClearRenderTargetView(state.pictureView, clear);
        if (draw) drawRuns(start, 0);
    }
    c->OMSetRenderTargets(1, &state.target, nullptr);
    if (plan.count > 0) {
        ID3D11Resource* target = nullptr;
        state.target->GetResource(&target);
        c->CopyResource(target, state.picture);
        release(target);
    } else {
        c->ClearRenderTargetView(state.target, clear);
    }
    if (draw) drawRuns(state.batch, uint32_t(start.instances.size()));
    if (!list.empty()) rendererInfo.instances = int32_t(list.size());
}

void present(bool vsync) {
    state.frameWaited = false;
    if (!state.device) {
        // A failed recovery is retried with a growing delay rather than left blank for good.
        if (state.lost && clockNow() >= state.retryAt) recover();
        return;
    }
    HRESULT hr = S_OK;
    if (state.swapChain) {
        UINT flags = (!vsync && state.tearing) ? DXGI_PRESENT_ALLOW_TEARING : 0;
        hr = state.swapChain->Present(vsync ? 1 : 0, flags);
    } else {
        state.context->Flush();
    }
    if (hr == DXGI_ERROR_DEVICE_REMOVED || hr == DXGI_ERROR_DEVICE_RESET || state.resetRequested)
        recover();
}

bool readFramePixels(std::vector<uint8_t>& rgba, int32_t& width, int32_t& height) {
    if (!state.device || !state.target) return false;
    ID3D11Resource* resource = nullptr;
    ID3D11Texture2D* texture = nullptr;
    ID3D11Texture2D* staging = nullptr;
    state.target->GetResource(&resource);
    bool ok = resource && SUCCEEDED(resource->QueryInterface(__uuidof(ID3D11Texture2D),
                                                             reinterpret_cast<void**>(&texture)));
    D3D11_TEXTURE2D_DESC desc = {};
    if (ok) {
        texture->GetDesc(&desc);
        desc.Usage = D3D11_USAGE_STAGING;
        desc.BindFlags = 0;
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        desc.MiscFlags = 0;
        ok = SUCCEEDED(state.device->CreateTexture2D(&desc, nullptr, &staging));
    }
    D3D11_MAPPED_SUBRESOURCE mapped;
    if (ok) {
        state.context->CopyResource(staging, texture);
        ok = SUCCEEDED(state.context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped));
    }
    if (ok) {
        width = int32_t(desc.Width);
        height = int32_t(desc.Height);
        rgba.resize(size_t(width) * size_t(height) * 4);
        // B, G, R, A to R, G, B and an opaque alpha: the swap chain ignores alpha.
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* s =
                static_cast<const uint8_t*>(mapped.pData) + size_t(y) * mapped.RowPitch;
            uint8_t* d = rgba.data() + size_t(y) * size_t(width) * 4;
            for (int32_t x = 0; x < width; ++x, s += 4, d += 4) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
                d[3] = 255;
            }
        }
        state.context->Unmap(staging, 0);
    }
    release(staging);
    release(texture);
    release(resource);
    return ok;
}

void requestDeviceReset() {
    state.resetRequested = true;
}

} // namespace platform
