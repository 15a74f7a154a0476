// POSIX stand-ins of the system helpers: XDG folders, xdg-open for shell actions, a .desktop
// file for the shortcut, and the POSIX equivalents of the process queries.
#include "platform/system.h"

#include "platform/process_rules.h"
#include "platform/utf8.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Answers requests about folders, processes and the desktop with environment variables, /proc,
// system calls and spawned helper programs. Opening a folder, a file, an address or a file's
// parent folder ends in xdgOpen, which finds the helper on PATH, spawns it and leaves a detached
// thread to reap it, so callers never learn how the helper itself fared. Failures come back as
// false, an empty path or zero, in some functions with an error text. The wait for another process
// measures its deadline with now(), which counts from its own first call.
extern char** environ;

namespace platform {

namespace {

// An unset and an empty HOME both give an empty path, which callers test before they append to it.
std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::filesystem::path(home) : std::filesystem::path();
}

// Reads XDG_<NAME>_DIR from ~/.config/user-dirs.dirs, with $HOME expanded.
std::filesystem::path xdgUserDir(const char* name, const char* fallback) {
    std::filesystem::path home = homeFolder();
    if (home.empty()) return std::filesystem::path();
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path config =
        configHome && *configHome ? std::filesystem::path(configHome) : home / ".config";
    std::ifstream file(config / "user-dirs.dirs");
    std::string key = std::string("XDG_") + name + "_DIR=";
    std::string line;
    while (std::getline(file, line)) {
        // The key must stand at the very start of the line, so commented-out or indented entries
        // do not match.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With HOME as /home/u, "$HOME/Music" loses its first five characters and becomes
        // /home/u/Music.
        if (value.rfind("$HOME", 0) == 0) return home.string() + value.substr(5);
        // A relative or empty value is passed over, and the search goes on with the lines after
        // it.
        if (!value.empty() && value[0] == '/') return value;
    }
    // Also reached when the file cannot be opened, since getline then fails at once.
    return home / fallback;
}

bool findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string list = path;
    size_t start = 0;
    // The loop ends because the last entry sets end to the list's size and start to one more: for
    // "/a:/b" start runs 0, 3, 6 against a size of 5.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string folder = list.substr(start, end - start);
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Starts xdg-open on the target, detached; false when xdg-open is not installed.
bool xdgOpen(const std::string& target) {
    if (!findOnPath("xdg-open")) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // All three standard descriptors go to /dev/null, so the helper neither reads the launcher's
    // terminal nor writes into its output.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    // Reap it in the background so no zombie stays behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace

std::wstring toWide(std::string_view utf8) {
    std::wstring out;
    // The loop has no step of its own: it relies on decodeUtf8 to move i past what it read. On
    // Linux wchar_t has 32 bits, so a code point takes one element and no surrogate pair.
    for (size_t i = 0; i < utf8.size();) out += wchar_t(decodeUtf8(utf8, i));
    return out;
}

std::string toUtf8(std::wstring_view wide) {
    std::string out;
    for (wchar_t c : wide) appendUtf8(out, char32_t(c));
    return out;
}

std::string systemErrorText(uint32_t code) {
    const char* text = std::strerror(int(code));
    std::string result = text && *text ? text : "error " + std::to_string(code);
    // glibc answers a number it does not know with "Unknown error 9999"; this shortens it to
    // "error 9999", the same form as the fallback above.
    if (result.rfind("Unknown error", 0) == 0) result = "error " + std::to_string(code);
    // Trailing line ends, spaces and full stops go, so that callers can set the text inside a
    // sentence or brackets.
    while (!result.empty()) {
        char c = result.back();
        if (c != '\n' && c != '\r' && c != ' ' && c != '.') break;
        result.pop_back();
    }
    return result;
}

std::filesystem::path executablePath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

std::string launcherExeName() {
    return "KavroOndrelLauncher";
}

// Kinds other than 1 to 3 give the desktop folder. The result is empty when HOME is needed but not
// set; a non-empty XDG_DATA_HOME answers kind 3 without it.
std::filesystem::path knownFolder(unsigned kind) {
    switch (kind) {
    case 1: return xdgUserDir("DOWNLOAD", "Downloads");
    case 2: return xdgUserDir("DOCUMENTS", "Documents");
    case 3: {
        const char* data = std::getenv("XDG_DATA_HOME");
        if (data && *data) return data;
        std::filesystem::path home = homeFolder();
        return home.empty() ? home : home / ".local" / "share";
    }
    default: return xdgUserDir("DESKTOP", "Desktop");
    }
}

// A path that holds a NUL would reach xdg-open cut there: another file or folder.
void openFolder(const std::filesystem::path& folder) {
    if (holdsNul(folder)) return;
    std::error_code ignored;
    // A failure here is ignored, and xdg-open is still asked to open the folder.
    std::filesystem::create_directories(folder, ignored);
    xdgOpen(folder.string());
}

void openPath(const std::filesystem::path& path) {
    if (!holdsNul(path)) xdgOpen(path.string());
}

bool openUrl(const std::string& url, std::string& error) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        error = "only web addresses (http:// or https://) can be opened: " + url;
        return false;
    }
    if (!xdgOpen(url)) {
        error = "no program to open web addresses (xdg-open) is installed";
        return false;
    }
    return true;
}

void revealInExplorer(const std::filesystem::path& file) {
    std::wstring unused; // the Windows rule, so that both back ends refuse the same paths
    if (!revealParameters(toWide(file.string()), unused)) return;
    // Opens the folder that holds the file; the file itself is not selected.
    xdgOpen(file.parent_path().string());
}

void runInConsole(const std::string& command) {
    if (!findOnPath("x-terminal-emulator")) return;
    pid_t pid = 0;
    // The command runs as shell text; exec sh then takes that shell's place, so the terminal stays
    // open with a prompt after the command ends.
    std::string shell = command + "; exec sh";
    const char* argv[] = {"x-terminal-emulator", "-e", "sh", "-c", shell.c_str(), nullptr};
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

uint64_t freeDiskSpace(const std::filesystem::path& path) {
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) return 0;
    // f_bavail counts the blocks open to unprivileged users in units of f_frsize: 1000 blocks of
    // 4096 bytes give 4096000. A failed query also reads as 0, just like a full disk.
    return uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
}

// The desktop shortcut is a .desktop launcher file: a ".lnk" name gets that extension instead.
bool createShortcut(const std::filesystem::path& requestedPath, const std::filesystem::path& target,
                    const std::filesystem::path& workDir, const std::string& description,
                    std::string& error) {
    std::filesystem::path linkPath = requestedPath;
    if (linkPath.extension() == ".lnk") linkPath.replace_extension(".desktop");
    // The text is written beside the final name and then renamed over it, so a failed write leaves
    // an existing shortcut as it was. "App.lnk" becomes "App.desktop", written first as
    // "App.desktop.tmp".
    std::filesystem::path temporary = linkPath;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << "[Desktop Entry]\nType=Application\nName=" << linkPath.stem().string()
             << "\nComment=" << description << "\nExec=\"" << target.string()
             << "\"\nPath=" << workDir.string() << "\nTerminal=false\n";
        // Flushing before the test brings out write errors, such as a full disk, that would
        // otherwise stay hidden in the buffer.
        file.flush();
        if (!file) {
            // A stream need not set errno when it fails, so EIO stands in for a zero.
            error = systemErrorText(uint32_t(errno ? errno : EIO));
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, linkPath, renameError);
    if (renameError) {
        error = renameError.message();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    // The execute bit is an extra: the shortcut already exists, so a failure to set it does not
    // change the result.
    std::filesystem::permissions(linkPath, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add, renameError);
    return true;
}

// No portable sleep inhibitor exists; the request is accepted and has no effect here.
void keepAwake(bool) {}

// A console program already writes to its parent's terminal; true when stdout is open.
bool attachParentConsole() {
    return fcntl(STDOUT_FILENO, F_GETFD) != -1;
}

bool redirectOutputToFile(const std::filesystem::path& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    // Text still buffered must go to the old destination before dup2 points the descriptors at the
    // file.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
    setvbuf(stdout, nullptr, _IONBF, 0);
    setvbuf(stderr, nullptr, _IONBF, 0);
    return true;
}

uint32_t processId() {
    return uint32_t(getpid());
}

double processCpuSeconds() {
    // Adds user and kernel time over all threads of this process: 2 s and 500000 µs count as 2.5.
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void waitForProcessExit(uint32_t pid, double seconds) {
    // Ids 0 and above INT_MAX would name process groups or nothing: no such process.
    if (pid == 0 || pid > uint32_t(INT32_MAX)) return;
    double deadline = now() + seconds;
    // Signal 0 only asks whether the process exists. EPERM means that it does but may not be
    // signalled, so the wait goes on; another error ends it.
    while (kill(pid_t(pid), 0) == 0 || errno == EPERM) {
        // A zombie child of ours has ended; reap it so kill() stops finding it.
        if (waitpid(pid_t(pid), nullptr, WNOHANG) == pid_t(pid)) return;
        // Tested after the probe, so even a wait of zero seconds checks the process once. Running
        // out of time returns just like an exit.
        if (now() >= deadline) return;
        sleepSeconds(0.01);
    }
}

double now() {
    using clock = std::chrono::steady_clock;
    // Set at the first call, which therefore returns about 0. The steady clock keeps differences
    // right when the system time is changed.
    static const clock::time_point start = clock::now();
    return std::chrono::duration<double>(clock::now() - start).count();
}

void sleepSeconds(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string environmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // An unset variable and an empty one look the same to the caller.
    return value ? value : "";
}

} // namespace platform
