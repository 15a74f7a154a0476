// The window's OLE drop target: accepts any drag that offers a file list (CF_HDROP), reports
// its position while it hovers, and puts the dropped paths into platform::input.dropped.
// OLE calls it on the UI thread only, so the reference count is a plain integer.
#include "platform/input.h"
#include "platform/win32/window_internal.h"
#include "platform/window.h"

#include <ole2.h>
#include <shellapi.h>
#include <windows.h>

#include <string>

namespace platform {

namespace {

// The query in DragEnter and the fetch in Drop share this description, so both ask for the same
// thing; the index -1 means the whole content.
FORMATETC fileListFormat() {
    return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

class DropTarget final : public IDropTarget {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDropTarget) {
            *object = static_cast<IDropTarget*>(this);
            // Each pointer handed out carries its own reference, which the receiver must release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++references); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied because delete this destroys the member before the return needs it.
        const LONG count = --references;
        if (count == 0) delete this;
        return ULONG(count);
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL point,
                                        DWORD* effect) override {
        FORMATETC format = fileListFormat();
        // QueryGetData may answer S_FALSE, which SUCCEEDED would let through, so only S_OK
        // accepts. The result is kept because DragOver gets no data object.
        accept = data && data->QueryGetData(&format) == S_OK;
        hover(point, effect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL point, DWORD* effect) override {
        hover(point, effect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        input.dragOver = false;
        input.needsRedraw = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        // OLE calls Drop in place of DragLeave, so the hover state is cleared here, ahead of the
        // early return.
        input.dragOver = false;
        input.needsRedraw = true;
        // Stays in force unless the list is read, so a failed fetch tells the source that nothing
        // was taken.
        if (effect) *effect = DROPEFFECT_NONE;
        FORMATETC format = fileListFormat();
        STGMEDIUM medium{};
        if (!data || FAILED(data->GetData(&format, &medium))) return S_OK;
        HDROP files = medium.tymed == TYMED_HGLOBAL ? HDROP(GlobalLock(medium.hGlobal)) : nullptr;
        if (files) {
            //- Files and folders alike, in the list's order.
            const UINT count = DragQueryFileW(files, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                const UINT length = DragQueryFileW(files, i, nullptr, 0);
                // The reported length leaves out the terminator that the next call writes: 4
                // characters need room for 5, and the resize to got drops the extra one.
                std::wstring name(size_t(length) + 1, L'\0');
                const UINT got = DragQueryFileW(files, i, name.data(), length + 1);
                name.resize(got);
                input.dropped.emplace_back(name);
            }
            GlobalUnlock(medium.hGlobal);
            if (effect) *effect = DROPEFFECT_COPY;
        }
        // Frees the medium received from GetData, even when it held no usable list; the lock must
        // be undone first.
        ReleaseStgMedium(&medium);
        return S_OK;
    }

  private:
    void hover(POINTL point, DWORD* effect) {
        if (effect) *effect = accept ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        input.dragOver = accept;
        POINT p{point.x, point.y};
        // OLE passes screen coordinates; without a window they stay unconverted.
        if (HWND hwnd = HWND(windowHandle())) ScreenToClient(hwnd, &p);
        input.dragX = float(p.x);
        input.dragY = float(p.y);
        input.needsRedraw = true;
    }

    LONG references = 1; // the window's own reference
    bool accept = false;
};

} // namespace

// The caller receives the initial reference and gives it up with Release, not delete.
IDropTarget* createDropTarget() {
    return new DropTarget();
}

} // namespace platform
