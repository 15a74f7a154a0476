// The common item dialogs (open, save, folder) owned by the main window, and the error box.
// While a dialog runs the window keeps drawing through the frame callback (modal-dialog mode);
// afterwards nothing counts as held, since the releases went to the dialog.
#include "platform/dialogs.h"

#include "platform/input.h"
#include "platform/system.h"
#include "platform/win32/window_internal.h"
#include "platform/window.h"

#include <objbase.h>
#include <shobjidl.h>
#include <windows.h>

#include <system_error>

namespace platform {

// Internal steps of the dialogs, shared by the three of them.
void setDialogFileTypes(IFileDialog* dialog, const std::vector<FileFilter>& filters);
void setDialogFolder(IFileDialog* dialog, const std::filesystem::path& folder);
bool runFileDialog(IFileDialog* dialog, std::filesystem::path& path);

void setDialogFileTypes(IFileDialog* dialog, const std::vector<FileFilter>& filters) {
    if (filters.empty()) return;
    std::vector<std::wstring> texts; // alive for the call
    texts.reserve(filters.size() * 2);
    for (const FileFilter& f : filters) {
        // A null name or pattern becomes an empty text, since a string_view must not be built from
        // null.
        texts.push_back(toWide(f.name ? f.name : ""));
        texts.push_back(toWide(f.pattern ? f.pattern : ""));
    }
    // Built only once texts is complete, because the specs hold bare pointers into its strings.
    // Filter i has its name at 2i and its pattern at 2i + 1.
    std::vector<COMDLG_FILTERSPEC> specs;
    for (size_t i = 0; i < filters.size(); ++i)
        specs.push_back({texts[2 * i].c_str(), texts[2 * i + 1].c_str()});
    dialog->SetFileTypes(UINT(specs.size()), specs.data());
}

void setDialogFolder(IFileDialog* dialog, const std::filesystem::path& folder) {
    std::error_code ec;
    // The error_code overload reports failure without throwing. A missing folder is simply
    // ignored, and the dialog then chooses where to open.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return;
    IShellItem* item = nullptr;
    if (FAILED(SHCreateItemFromParsingName(folder.wstring().c_str(), nullptr, IID_PPV_ARGS(&item))))
        return;
    dialog->SetFolder(item);
    item->Release();
}

// Writes path only on success. Cancelling makes Show return a failure code, so callers see false
// both for a cancel and for an error.
bool runFileDialog(IFileDialog* dialog, std::filesystem::path& path) {
    beginModalDialog();
    const HRESULT shown = dialog->Show(HWND(windowHandle()));
    // Leaving modal mode and releasing input come before the result is checked, so that a
    // cancelled dialog does both as well.
    endModalDialog();
    releaseAllInput();
    if (FAILED(shown)) return false;
    IShellItem* item = nullptr;
    if (FAILED(dialog->GetResult(&item)) || !item) return false;
    PWSTR name = nullptr;
    bool got = false;
    // Fails for shell items that have no file system path. The name is allocated by the shell and
    // must be freed with CoTaskMemFree.
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) && name) {
        path = std::filesystem::path(name);
        CoTaskMemFree(name);
        got = true;
    }
    item->Release();
    return got;
}

namespace {

// SetOptions replaces the whole set, so the dialog's default options are read first and kept.
void addOptions(IFileDialog* dialog, FILEOPENDIALOGOPTIONS options) {
    FILEOPENDIALOGOPTIONS current = 0;
    dialog->GetOptions(&current);
    dialog->SetOptions(current | options);
}

} // namespace

// COM must already be initialised on the calling thread, or CoCreateInstance fails and this
// returns false as a cancel would.
bool pickOpenFile(std::filesystem::path& path, const std::string& title,
                  const std::vector<FileFilter>& filters) {
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog))))
        return false;
    dialog->SetTitle(toWide(title).c_str());
    setDialogFileTypes(dialog, filters);
    addOptions(dialog, FOS_FILEMUSTEXIST | FOS_FORCEFILESYSTEM);
    const bool chosen = runFileDialog(dialog, path);
    dialog->Release();
    return chosen;
}

bool pickSaveFile(std::filesystem::path& path, const std::string& title,
                  const std::filesystem::path& initialPath, const std::vector<FileFilter>& filters,
                  const std::string& defaultExtension) {
    IFileSaveDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog))))
        return false;
    dialog->SetTitle(toWide(title).c_str());
    setDialogFileTypes(dialog, filters);
    // The extension is expected without its leading dot.
    if (!defaultExtension.empty()) dialog->SetDefaultExtension(toWide(defaultExtension).c_str());
    // For a bare file name the parent path is empty, which setDialogFolder ignores.
    setDialogFolder(dialog, initialPath.parent_path());
    if (!initialPath.filename().empty())
        dialog->SetFileName(initialPath.filename().wstring().c_str());
    // The dialog itself asks before an existing file is chosen, so true means the user has agreed
    // to replace it.
    addOptions(dialog, FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM);
    const bool chosen = runFileDialog(dialog, path);
    dialog->Release();
    return chosen;
}

bool pickFolder(std::filesystem::path& path, const std::string& title,
                const std::filesystem::path& initialFolder) {
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog))))
        return false;
    dialog->SetTitle(toWide(title).c_str());
    // The open dialog doubles as the folder picker through FOS_PICKFOLDERS; file type filters have
    // no use here.
    addOptions(dialog, FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    setDialogFolder(dialog, initialFolder);
    const bool chosen = runFileDialog(dialog, path);
    dialog->Release();
    return chosen;
}

// Has no owner window, so it also works before the main window exists. It blocks until the user
// closes the box.
void showErrorBox(const std::string& message) {
    MessageBoxW(nullptr, toWide(message).c_str(), L"Kavro Ondrel Launcher", MB_OK | MB_ICONERROR);
}

} // namespace platform
