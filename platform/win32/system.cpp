// Win32 system helpers: text conversion, error texts, folders, shell, shortcut, console.
#include "platform/system.h"
#include "platform/process_rules.h"

// windows.h before the headers that build on it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <system_error>
#include <vector>

namespace platform {

// Wraps Win32 calls as small free functions that take and return UTF-8 strings and standard paths.
// Text crosses to the system's UTF-16 through toWide and back through toUtf8, which both measure
// first and then convert into a string of that exact size. Explorer, console, folder and web
// requests end in shellOpen, which drops the shell's result, so those actions fail silently. The
// functions share no state apart from the start time that now keeps from its first call.
std::wstring toWide(std::string_view utf8) {
    if (utf8.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string toUtf8(std::wstring_view wide) {
    if (wide.empty()) return std::string();
    // The length is passed explicitly, so the count has no terminator and the view need not end in
    // a NUL.
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string systemErrorText(uint32_t code) {
    LPWSTR buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores its own allocation in buffer, hence the cast of its
    // address and the LocalFree below. IGNORE_INSERTS is needed because no arguments are passed
    // for placeholders such as %1.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::string text;
    if (n && buffer) {
        text = toUtf8(std::wstring_view(buffer, n));
        LocalFree(buffer);
    } else {
        text = "error " + std::to_string(code);
    }
    // System messages usually end in a full stop and a line break: "Access is denied.\r\n" becomes
    // "Access is denied", which fits inside a longer sentence.
    while (!text.empty()) {
        char c = text.back();
        if (c != '\n' && c != '\r' && c != ' ' && c != '.') break;
        text.pop_back();
    }
    return text;
}

std::filesystem::path executablePath() {
    std::vector<wchar_t> buffer(260);
    while (true) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0) return std::filesystem::path();
        // A path that does not fit is cut and n equals the buffer size, so only a smaller n proves
        // it whole. 259 characters fit the first buffer; 260 leave no room for the terminator and
        // take a second round with 520.
        if (n < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string launcherExeName() {
    return "KavroOndrelLauncher.exe";
}

// Any kind other than 1, 2 or 3 gives the desktop; a failed lookup gives an empty path.
std::filesystem::path knownFolder(unsigned kind) {
    const KNOWNFOLDERID* id = &FOLDERID_Desktop;
    switch (kind) {
    case 1: id = &FOLDERID_Downloads; break;
    case 2: id = &FOLDERID_Documents; break;
    case 3: id = &FOLDERID_LocalAppData; break;
    default: break;
    }
    PWSTR path = nullptr;
    std::filesystem::path result;
    if (SUCCEEDED(SHGetKnownFolderPath(*id, 0, nullptr, &path)) && path) result = path;
    // Must be freed whether or not the call succeeded; null is allowed.
    CoTaskMemFree(path);
    return result;
}

static void shellOpen(const std::wstring& target, const wchar_t* parameters = nullptr) {
    ShellExecuteW(nullptr, L"open", target.c_str(), parameters, nullptr, SW_SHOWNORMAL);
}

// A path that holds a NUL would reach the shell cut there: another file or folder.
void openFolder(const std::filesystem::path& folder) {
    if (holdsNul(folder)) return;
    std::error_code ignored;
    // Created first so that there is something to show; if that fails, the shell is still asked.
    std::filesystem::create_directories(folder, ignored);
    shellOpen(folder.wstring());
}

void openPath(const std::filesystem::path& path) {
    if (!holdsNul(path)) shellOpen(path.wstring());
}

bool openUrl(const std::string& url, std::string& error) {
    // rfind from position 0 is a case-sensitive prefix test. The shell would also start programs
    // or other protocols' handlers, so everything else is refused here. True means the address was
    // accepted, not that a browser opened.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        error = "only web addresses (http:// or https://) can be opened: " + url;
        return false;
    }
    shellOpen(toWide(url));
    return true;
}

void revealInExplorer(const std::filesystem::path& file) {
    std::wstring parameters;
    if (!revealParameters(file.wstring(), parameters)) return; // silent, as every shell action
    shellOpen(L"explorer.exe", parameters.c_str());
}

void runInConsole(const std::string& command) {
    // /k keeps the console open after the command ends, so its output stays readable.
    std::wstring parameters = L"/k " + toWide(command);
    shellOpen(L"cmd.exe", parameters.c_str());
}

// Bytes available to the calling user, which a quota can make less than the disk's free space.
// Zero also stands for a failed query.
uint64_t freeDiskSpace(const std::filesystem::path& path) {
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(path.wstring().c_str(), &available, nullptr, nullptr)) return 0;
    return available.QuadPart;
}

bool createShortcut(const std::filesystem::path& linkPath, const std::filesystem::path& target,
                    const std::filesystem::path& workDir, const std::string& description,
                    std::string& error) {
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE, COM already initialised on this thread, counts as success and needs its own
    // CoUninitialize. A thread already in another apartment mode fails here, yet COM is usable, so
    // the work goes on without one.
    bool initialised = SUCCEEDED(init);
    IShellLinkW* link = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link));
    if (SUCCEEDED(hr)) hr = link->SetPath(target.wstring().c_str());
    if (SUCCEEDED(hr)) hr = link->SetWorkingDirectory(workDir.wstring().c_str());
    if (SUCCEEDED(hr)) hr = link->SetDescription(toWide(description).c_str());
    if (SUCCEEDED(hr)) hr = link->SetIconLocation(target.wstring().c_str(), 0);
    IPersistFile* file = nullptr;
    if (SUCCEEDED(hr)) hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr)) hr = file->Save(linkPath.wstring().c_str(), TRUE);
    if (file) file->Release();
    if (link) link->Release();
    // Comes after both Release calls, since the interfaces must not outlive COM on this thread.
    if (initialised) CoUninitialize();
    if (FAILED(hr)) {
        error = systemErrorText(uint32_t(hr));
        return false;
    }
    return true;
}

// The request belongs to the calling thread and lasts until that thread changes it, so switch it
// off on the same thread. The display may still turn off.
void keepAwake(bool on) {
    SetThreadExecutionState(on ? (ES_CONTINUOUS | ES_SYSTEM_REQUIRED) : ES_CONTINUOUS);
}

bool attachParentConsole() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    FILE* ignored = nullptr;
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
    SetConsoleOutputCP(CP_UTF8);
    return true;
}

bool redirectOutputToFile(const std::filesystem::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE file =
        CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        // Only a failed wrap closes the handle here; after success the descriptor owns it.
        CloseHandle(file);
        return false;
    }
    SetStdHandle(STD_OUTPUT_HANDLE, file);
    SetStdHandle(STD_ERROR_HANDLE, file);
    FILE* ignored = nullptr;
    // Without a console the streams may have no descriptor; opening NUL gives them one for _dup2
    // to point at the file.
    freopen_s(&ignored, "NUL", "w", stdout);
    freopen_s(&ignored, "NUL", "w", stderr);
    _dup2(fd, _fileno(stdout));
    _dup2(fd, _fileno(stderr));
    // Unbuffered, so text already written is not lost if the process ends abruptly.
    setvbuf(stdout, nullptr, _IONBF, 0);
    setvbuf(stderr, nullptr, _IONBF, 0);
    return true;
}

uint32_t processId() {
    return GetCurrentProcessId();
}

double processCpuSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    auto ticks = [](FILETIME t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    // FILETIME counts 100 ns ticks: 15,000,000 kernel plus 5,000,000 user give 2.0 seconds. All
    // threads are summed, so this can outrun the wall clock.
    return double(ticks(kernel) + ticks(user)) / 10000000.0;
}

void waitForProcessExit(uint32_t pid, double seconds) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) return;
    WaitForSingleObject(process, DWORD(seconds * 1000));
    CloseHandle(process);
}

double now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    // Set before counter is read below, so the first call returns about zero and not a negative
    // time.
    static LARGE_INTEGER start = [] {
        LARGE_INTEGER s;
        QueryPerformanceCounter(&s);
        return s;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

void sleepSeconds(double seconds) {
    if (seconds > 0) Sleep(DWORD(seconds * 1000));
}

std::string environmentVariable(const std::string& name) {
    std::wstring wideName = toWide(name);
    DWORD n = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (n == 0) return std::string();
    std::wstring value(n, L'\0');
    n = GetEnvironmentVariableW(wideName.c_str(), value.data(), n);
    // The first call counts the terminator, the second does not: "abc" gives 4, then 3. Unset and
    // empty variables both return an empty string; environmentVariableSet tells them apart.
    value.resize(n);
    return toUtf8(value);
}

bool environmentVariableSet(const std::string& name) {
    // The size asked for counts the terminator: 1 for an empty value, 0 when unset.
    return GetEnvironmentVariableW(toWide(name).c_str(), nullptr, 0) > 0;
}

} // namespace platform
