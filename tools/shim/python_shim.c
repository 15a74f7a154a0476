/* python.exe for Wine: a Winelib program that runs the machine's /usr/bin/python3 with the
 * same arguments, environment and working folder, and copies its output to the Windows
 * standard handles, so Windows programs under Wine can run Python tool scripts.
 * Built by scripts/build-shim into examples/sample-project/python/python.exe.
 *
 * Process tree: shim -> guardian -> python. The guardian leads a new process group and dies
 * with the shim (PR_SET_PDEATHSIG); when it dies or python ends, it kills the whole group, so
 * a kill of the shim (a job's termination) ends python and everything python started. Win32
 * is called only from the main thread and threads made with CreateThread; the forked
 * processes call nothing but async-signal-safe system calls before exec. */
#define _GNU_SOURCE
#include <windows.h>
#include <shellapi.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

static const char python[] = "/usr/bin/python3";

struct Pump {
    int fd;        /* read end of a Unix pipe */
    HANDLE target; /* Windows handle its bytes go to */
};

static size_t wideLength(const WCHAR* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

static char* toUtf8(const WCHAR* text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    char* out = malloc(n > 0 ? (size_t)n : 1);
    if (n <= 0)
        out[0] = 0;
    else
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out, n, NULL, NULL);
    return out;
}

/* A drive path (C:\x, C:/x) or a UNC path; these name Windows locations. */
static int isWindowsPath(const WCHAR* text) {
    if (((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
        text[1] == ':' && (text[2] == '\\' || text[2] == '/'))
        return 1;
    return text[0] == '\\' && text[1] == '\\';
}

/* The Unix path of a Windows path (as UTF-8), or the text itself when there is none. */
static char* unixPath(const WCHAR* text) {
    char* path = wine_get_unix_file_name(text);
    if (!path) return toUtf8(text);
    char* copy = strdup(path);
    HeapFree(GetProcessHeap(), 0, path);
    return copy;
}

static char* unixArgument(const WCHAR* text) {
    return isWindowsPath(text) ? unixPath(text) : toUtf8(text);
}

/* PATH's Windows folders as Unix folders, then the Unix ones; other entries as UTF-8. */
static char* unixEntry(const WCHAR* entry) {
    static const char name[] = "PATH=";
    for (int i = 0; i < 5; ++i) {
        WCHAR c = entry[i] >= 'a' && entry[i] <= 'z' ? (WCHAR)(entry[i] - 32) : entry[i];
        if (c != (WCHAR)name[i]) return toUtf8(entry);
    }
    size_t capacity = 6, used = 5;
    char* out = malloc(capacity);
    memcpy(out, "PATH=", 6);
    const WCHAR* part = entry + 5;
    while (*part) {
        size_t length = 0;
        while (part[length] && part[length] != ';') ++length;
        WCHAR* folder = calloc(length + 1, sizeof(WCHAR));
        memcpy(folder, part, length * sizeof(WCHAR));
        char* folderPath = folder[0] ? unixPath(folder) : NULL;
        if (folderPath) {
            size_t add = strlen(folderPath) + 1;
            out = realloc(out, capacity = used + add + 1);
            if (used > 5) out[used++] = ':';
            memcpy(out + used, folderPath, add);
            used += add - 1;
            free(folderPath);
        }
        free(folder);
        part += length;
        if (*part) ++part;
    }
    /* Then the usual Unix folders, which no Windows PATH names. */
    static const char tail[] = "/usr/local/bin:/usr/bin:/bin";
    out = realloc(out, used + sizeof(tail) + 1);
    if (used > 5) out[used++] = ':';
    memcpy(out + used, tail, sizeof(tail));
    return out;
}

static char** unixEnvironment(void) {
    WCHAR* block = GetEnvironmentStringsW();
    size_t count = 0;
    for (const WCHAR* e = block; e && *e; e += wideLength(e) + 1) ++count;
    char** envp = calloc(count + 2, sizeof(char*));
    size_t i = 0;
    for (const WCHAR* e = block; e && *e; e += wideLength(e) + 1) envp[i++] = unixEntry(e);
    if (block) FreeEnvironmentStringsW(block);
    /* The sample's scripts run as Linux python: tell them their caller is a Windows program
     * (which built game to place, and that a game is started through wine). */
    envp[i] = strdup("ARO_SAMPLE_WINDOWS=1");
    return envp;
}

static DWORD WINAPI pumpOutput(void* param) {
    struct Pump* pump = param;
    char buffer[4096];
    int writable = 1;
    for (;;) {
        ssize_t n = read(pump->fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        DWORD done = 0;
        /* A reader that went away must not block python: keep draining. */
        for (ssize_t at = 0; writable && at < n; at += done)
            if (!WriteFile(pump->target, buffer + at, (DWORD)(n - at), &done, NULL) || !done)
                writable = 0;
    }
    close(pump->fd);
    return 0;
}

static void endGroup(int sig) {
    (void)sig;
    kill(0, SIGKILL);
}

static void closeFrom(int first) {
    if (syscall(SYS_close_range, first, ~0U, 0) == 0) return;
    for (int fd = first; fd < 1024; ++fd) close(fd);
}

/* The guardian: runs python in a group of its own and ends the group when python ends or the
 * shim dies; reports python's wait status on statusFd. Never returns. */
static void runGuardian(pid_t shim, int out, int err, int statusFd, const char* cwd,
                        char** argv, char** envp) {
    setpgid(0, 0);
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = endGroup;
    sigaction(SIGTERM, &action, NULL);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != shim) endGroup(0);

    pid_t child = fork();
    if (child == 0) {
        action.sa_handler = SIG_DFL;
        sigaction(SIGTERM, &action, NULL);
        int input = open("/dev/null", O_RDONLY);
        dup2(input, 0);
        dup2(out, 1);
        dup2(err, 2);
        closeFrom(3);
        if (cwd) chdir(cwd);
        execve(python, argv, envp);
        static const char message[] = "python.exe: cannot run /usr/bin/python3\n";
        ssize_t ignored = write(2, message, sizeof(message) - 1);
        (void)ignored;
        _exit(127);
    }
    close(out);
    close(err);
    int status = 0x7f00; /* exit code 127 when python could not be forked */
    if (child > 0)
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    ssize_t ignored = write(statusFd, &status, sizeof(status));
    (void)ignored;
    endGroup(0);
    _exit(1);
}

int main(void) {
    int argc = 0;
    WCHAR** args = CommandLineToArgvW(GetCommandLineW(), &argc);
    char** argv = calloc((size_t)argc + 2, sizeof(char*));
    argv[0] = (char*)python;
    for (int i = 1; i < argc; ++i) argv[i] = unixArgument(args[i]);
    char** envp = unixEnvironment();

    WCHAR folder[MAX_PATH * 4];
    DWORD length = GetCurrentDirectoryW(sizeof(folder) / sizeof(folder[0]), folder);
    char* cwd = length && length < sizeof(folder) / sizeof(folder[0]) ? unixPath(folder) : NULL;

    /* One pipe when output and error are the same Windows handle, so their order holds. */
    HANDLE stdOut = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE stdErr = GetStdHandle(STD_ERROR_HANDLE);
    int shared = stdOut == stdErr;
    int outPipe[2], errPipe[2], statusPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(statusPipe, O_CLOEXEC) != 0) return 127;
    if (shared) {
        errPipe[0] = -1;
        errPipe[1] = outPipe[1];
    } else if (pipe2(errPipe, O_CLOEXEC) != 0) {
        return 127;
    }

    pid_t shim = getpid();
    pid_t guardian = fork();
    if (guardian == 0) {
        close(outPipe[0]);
        if (errPipe[0] >= 0) close(errPipe[0]);
        close(statusPipe[0]);
        runGuardian(shim, outPipe[1], errPipe[1], statusPipe[1], cwd, argv, envp);
    }
    close(outPipe[1]);
    if (!shared) close(errPipe[1]);
    close(statusPipe[1]);
    if (guardian < 0) return 127;

    struct Pump pumps[2] = {{outPipe[0], stdOut}, {errPipe[0], stdErr}};
    HANDLE threads[2];
    DWORD count = 0;
    for (int i = 0; i < (shared ? 1 : 2); ++i) {
        threads[count] = CreateThread(NULL, 0, pumpOutput, &pumps[i], 0, NULL);
        if (threads[count]) ++count;
    }

    int status = 0;
    ssize_t got;
    do got = read(statusPipe[0], &status, sizeof(status));
    while (got < 0 && errno == EINTR);
    while (waitpid(guardian, NULL, 0) < 0 && errno == EINTR) {}
    WaitForMultipleObjects(count, threads, TRUE, INFINITE);

    if (got != (ssize_t)sizeof(status)) return 1; /* the guardian was killed */
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}
