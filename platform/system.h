// System helpers of the platform layer: text conversion, error texts, the executable's path,
// known folders, shell actions, the desktop shortcut, keep-awake, console attachment and
// output redirection, process queries and the monotonic clock. Stateless; any thread.
// Implemented once per back end (platform/win32/system.cpp, platform/posix/system.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 <-> the platform's wide text (UTF-16 on Windows). Invalid input becomes U+FFFD.
std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

// The system's message for an error code (Win32 error or HRESULT on Windows, errno on POSIX),
// without trailing line ends, blanks and full stops; "error N" when the system has none.
std::string systemErrorText(uint32_t code);

std::filesystem::path executablePath();

// The launcher executable's file name on this platform ("KavroOndrelLauncher.exe" on Windows).
std::string launcherExeName();

// 0 Desktop, 1 Downloads, 2 Documents, 3 local application data; any other kind: Desktop.
// Empty path when the system cannot give the folder.
std::filesystem::path knownFolder(unsigned kind);

// Shell actions report nothing: a failure of the shell is silent.
void openFolder(const std::filesystem::path& folder);
void openPath(const std::filesystem::path& path);
// Opens only http:// and https:// addresses; returns false with a message for anything else.
bool openUrl(const std::string& url, std::string& error);
void revealInExplorer(const std::filesystem::path& file);
void runInConsole(const std::string& command);
uint64_t freeDiskSpace(const std::filesystem::path& path);

bool createShortcut(const std::filesystem::path& linkPath, const std::filesystem::path& target,
                    const std::filesystem::path& workDir, const std::string& description,
                    std::string& error);

void keepAwake(bool on);

// Console of the parent process: false when there is none. Output redirection for --out.
bool attachParentConsole();
bool redirectOutputToFile(const std::filesystem::path& path);

uint32_t processId();
double processCpuSeconds();
void waitForProcessExit(uint32_t pid, double seconds);

// Seconds since the first call, monotonic.
double now();
void sleepSeconds(double seconds);

// Environment variable as UTF-8; empty when unset.
std::string environmentVariable(const std::string& name);
// The variable is in the environment, also with an empty value.
bool environmentVariableSet(const std::string& name);

} // namespace platform
