// The Windows reader: a path in the device namespace (\\.\ and \\?\ other than a drive or a
// share) or naming a reserved device (CON, NUL, COM1 and their kin, with any extension) is never
// opened; what is opened must be a disk file (GetFileType), not a pipe or a character device,
// and not a folder, before a byte is read.
#include "platform/regular_file.h"

#include <windows.h>

#include <cwctype>
#include <string_view>

namespace platform {

namespace {

bool startsWith(std::wstring_view text, std::wstring_view start) {
    return text.substr(0, start.size()) == start;
}

wchar_t upper(wchar_t c) {
    return wchar_t(std::towupper(c));
}

// "\\.\anything", and "\\?\" before anything but "X:\" or "UNC\".
bool deviceNamespace(std::wstring_view p) {
    if (startsWith(p, L"\\\\.\\") || startsWith(p, L"//./")) return true;
    if (!startsWith(p, L"\\\\?\\")) return false;
    std::wstring_view rest = p.substr(4);
    if (rest.size() >= 3 && rest[1] == L':' && (rest[2] == L'\\' || rest[2] == L'/')) return false;
    if (rest.size() >= 4 && upper(rest[0]) == L'U' && upper(rest[1]) == L'N' &&
        upper(rest[2]) == L'C' && rest[3] == L'\\')
        return false;
    return true;
}

// CON, PRN, AUX, NUL, COM0-9, LPT0-9 (and the superscript digits), before any extension or
// trailing blanks: Windows opens the device whatever folder is in front.
bool reservedDeviceName(const std::filesystem::path& path) {
    std::wstring name = path.filename().wstring();
    const size_t dot = name.find(L'.');
    if (dot != std::wstring::npos) name.resize(dot);
    while (!name.empty() && (name.back() == L' ' || name.back() == L':')) name.pop_back();
    for (wchar_t& c : name) c = upper(c);
    if (name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL" || name == L"CONIN$" ||
        name == L"CONOUT$")
        return true;
    if (name.size() == 4 && (startsWith(name, L"COM") || startsWith(name, L"LPT"))) {
        const wchar_t d = name[3];
        return (d >= L'0' && d <= L'9') || d == 0x00B9 || d == 0x00B2 || d == 0x00B3;
    }
    return false;
}

} // namespace

ReadStatus readRegularFile(const std::filesystem::path& path, uint64_t maxBytes,
                           std::string& bytes) {
    bytes.clear();
    if (deviceNamespace(path.native()) || reservedDeviceName(path)) return ReadStatus::notRegular;
    HANDLE file = CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ReadStatus::cannotOpen;
    ReadStatus status = ReadStatus::ok;
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !GetFileSizeEx(file, &size))
        status = ReadStatus::notRegular;
    else if (size.QuadPart < 0 || uint64_t(size.QuadPart) > maxBytes)
        status = ReadStatus::tooLarge;
    if (status == ReadStatus::ok) {
        bytes.reserve(size_t(size.QuadPart));
        char buffer[65536];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
                status = ReadStatus::cannotRead;
                break;
            }
            if (got == 0) break;
            if (bytes.size() + got > maxBytes) {
                status = ReadStatus::tooLarge;
                break;
            }
            bytes.append(buffer, got);
        }
    }
    CloseHandle(file);
    if (status != ReadStatus::ok) bytes.clear();
    return status;
}

} // namespace platform
