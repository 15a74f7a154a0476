// Child processes on POSIX: posix_spawn into a process group of its own (the group stands in
// for the job), one pipe read by a thread, and a thread that waits on a pidfd for the exit.
// The child stays unreaped (a zombie) until the record is destroyed, so its pid, which is also
// the group's id, cannot be reused while the record may still signal it. A guardian process
// ends the groups of kill-on-close children when the launcher dies, as closing the job's last
// handle does on Windows.
// Index: State / The reader / The guardian / Exit and release / Interface.
#include "platform/process.h"

#include "platform/process_rules.h"
#include "platform/system.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

//~ State

struct ProcessImpl {
    pid_t pid = 0; // the child, also its process group; 0 = none
    bool killOnJobClose = false;
    bool killed = false;     // kill() was called: a SIGKILL death reads as exit code 1
    bool exitKnown = false;  // exitStatus holds the child's end
    int32_t exitStatus = -1; // exit code, 1 after our kill, 128 + signal otherwise
    int pidfd = -1;          // readable once the child has ended
    int cancelFd = -1;       // eventfd that stops the exit waiter and the reader
    bool guarded = false;    // the guardian knows the group
    std::thread exitWaiter;
    std::thread reader;
    OutputLines output;
    ExitPoll poll;
};

namespace {

void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// The reader thread: owns and closes the pipe's read end. The cancel descriptor stops it even
// while a descendant that left the group (a new session) keeps the pipe open.
//~ The reader

void readProcessOutput(ProcessImpl* impl, int fd, int cancelFd) {
    char buffer[4096];
    pollfd fds[2] = {{fd, POLLIN, 0}, {cancelFd, POLLIN, 0}};
    for (;;) {
        int ready = ::poll(fds, cancelFd >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (cancelFd >= 0 && (fds[1].revents & POLLIN))) break;
        if (!fds[0].revents) continue;
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        impl->output.append(buffer, size_t(n));
    }
    close(fd);
    impl->output.finish();
}

//~ The guardian

// One process, forked at the first kill-on-close start, that outlives the launcher: it reads
// group ids from a pipe whose only writer is the launcher (positive: a group to end, negative:
// one that is gone) and, when the pipe ends because the launcher died, kills every group it
// still holds. It leads a group of its own and ignores the terminal's signals, so what ends
// the launcher leaves it be; it calls only async-signal-safe functions.
[[noreturn]] void guardianMain(int readFd) {
    setpgid(0, 0);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaction(sig, &ignore, nullptr);
    // Nothing of the launcher's but the pipe: no output pipe of a caller stays open through it.
    syscall(SYS_close_range, 0u, unsigned(readFd) - 1u, 0u);
    syscall(SYS_close_range, unsigned(readFd) + 1u, ~0u, 0u);
    constexpr int capacity = 1024;
    pid_t groups[capacity];
    int count = 0;
    for (;;) {
        int32_t message = 0;
        ssize_t n = read(readFd, &message, sizeof(message));
        if (n < 0 && errno == EINTR) continue;
        if (n != ssize_t(sizeof(message))) break;
        if (message > 0 && count < capacity) {
            groups[count++] = pid_t(message);
        } else if (message < 0) {
            for (int i = 0; i < count; ++i)
                if (groups[i] == pid_t(-message)) groups[i--] = groups[--count];
        }
    }
    for (int i = 0; i < count; ++i) kill(-groups[i], SIGKILL);
    _exit(0);
}

struct GuardianState {
    std::mutex mutex;
    int writeFd = -1; // -1: not started (or it could not be)
    pid_t owner = 0;  // the process that started it; a forked copy needs a guardian of its own
};

GuardianState& guardian() {
    static GuardianState state;
    return state;
}

// Tells the guardian about a group; starts it on the first call. False when there is none.
bool tellGuardian(int32_t message) {
    GuardianState& g = guardian();
    std::lock_guard<std::mutex> lock(g.mutex);
    if (g.owner != getpid()) {
        if (g.writeFd >= 0) close(g.writeFd); // the parent's, inherited by a fork
        g.writeFd = -1;
        g.owner = getpid();
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) {
            pid_t pid = fork();
            if (pid == 0) guardianMain(fds[0]);
            close(fds[0]);
            if (pid > 0)
                g.writeFd = fds[1];
            else
                close(fds[1]);
        }
    }
    if (g.writeFd < 0) return false;
    ssize_t n;
    do n = write(g.writeFd, &message, sizeof(message));
    while (n < 0 && errno == EINTR);
    return n == ssize_t(sizeof(message));
}

//~ Exit and release

// The exit wait: one wake when the child ends, unless the record is destroyed first.
void waitForExit(int pidfd, int cancelFd) {
    pollfd fds[2] = {{pidfd, POLLIN, 0}, {cancelFd, POLLIN, 0}};
    for (;;) {
        int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0 && (fds[0].revents & POLLIN) && !(fds[1].revents & POLLIN))
            callProcessWakeCallback();
        return;
    }
}

int32_t codeFromInfo(const ProcessImpl& impl, const siginfo_t& info) {
    if (info.si_code == CLD_EXITED) return info.si_status;
    if (impl.killed && info.si_status == SIGKILL) return 1;
    return 128 + info.si_status;
}

// Whether the child has ended, without reaping it; records its exit status once.
bool hasEnded(ProcessImpl& impl, bool block) {
    if (impl.exitKnown) return true;
    siginfo_t info{};
    int flags = WEXITED | WNOWAIT | (block ? 0 : WNOHANG);
    int rc;
    do rc = waitid(P_PID, id_t(impl.pid), &info, flags);
    while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        impl.exitKnown = true; // not our child any more: nothing to wait for
        return true;
    }
    if (info.si_pid == 0) return false;
    impl.exitKnown = true;
    impl.exitStatus = codeFromInfo(impl, info);
    return true;
}

std::vector<std::string> launcherEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
    return entries;
}

// Stops the exit waiter and the reader, then reaps the child when it will end. Never waits
// for the output to end: a descendant outside the group may hold the pipe for ever.
void stopChild(ProcessImpl& impl) {
    if (impl.reader.joinable() && !impl.output.finished.load() && impl.pid)
        killpg(impl.pid, SIGKILL);
    if (impl.cancelFd >= 0) {
        uint64_t one = 1;
        ssize_t written = write(impl.cancelFd, &one, sizeof(one));
        (void)written;
    }
    if (impl.exitWaiter.joinable()) impl.exitWaiter.join();
    if (impl.reader.joinable()) {
        impl.output.release(); // a reader held by a full backlog goes on to see the cancel
        impl.reader.join();
    }
    closeFd(impl.cancelFd);
    closeFd(impl.pidfd);
    if (!impl.pid) return;
    if (impl.killOnJobClose) killpg(impl.pid, SIGKILL);
    bool ended = impl.killOnJobClose || hasEnded(impl, false);
    pid_t pid = impl.pid;
    impl.pid = 0;
    if (ended) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        // The group is gone with its leader reaped: the guardian must not end a new one that
        // gets the same id.
        if (impl.guarded) tellGuardian(-int32_t(pid));
        impl.guarded = false;
        return;
    }
    // The child outlives its record: reap it whenever it ends.
    try {
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
}

} // namespace

//~ Interface

Process::Process() : impl(new ProcessImpl) {}

Process::~Process() {
    stopChild(*impl);
    delete impl;
}

bool Process::start(const std::vector<std::string>& args, const ProcessOptions& options,
                    std::string& error) {
    ProcessImpl& p = *impl;
    if (args.empty() || p.pid) {
        error = "cannot start " + (args.empty() ? std::string() : args[0]) + " (" +
                systemErrorText(EINVAL) + ")";
        return false;
    }
    if (std::string refusal = nulRefusal(args, options.env, options.workDir); !refusal.empty()) {
        error = refusal;
        return false;
    }
    p.killOnJobClose = options.killOnJobClose;

    //- Standard handles: the launcher's own, or NUL input and the output file or one pipe.
    int outFd = -1, readFd = -1;
    bool piped = false;
    if (!options.useOwnStdHandles) {
        if (!options.outputFile.empty()) {
            std::error_code ignored;
            if (options.outputFile.has_parent_path())
                std::filesystem::create_directories(options.outputFile.parent_path(), ignored);
            outFd =
                open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (outFd < 0) {
                error = "cannot write " + options.outputFile.string();
                return false;
            }
        } else {
            int fds[2];
            if (pipe2(fds, O_CLOEXEC) != 0) {
                error = "CreatePipe failed";
                return false;
            }
            readFd = fds[0];
            outFd = fds[1];
            fcntl(readFd, F_SETPIPE_SZ, 65536);
            piped = true;
        }
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
        posix_spawn_file_actions_adddup2(&actions, outFd, 2);
    }
    // Only the three standard descriptors pass to the child, as only inheritable handles do.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!options.workDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workDir.c_str());

    //- Own process group, default signal handling and no blocked signals in the child.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> env = mergeEnvironment(launcherEnvironment(), options.env);
    std::vector<char*> envp, argv;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopies = args;
    for (std::string& arg : argCopies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    closeFd(outFd);
    if (rc != 0) {
        closeFd(readFd);
        error = "cannot start " + args[0] + " (" + systemErrorText(uint32_t(rc)) + ")";
        return false;
    }
    p.pid = pid;
    if (p.killOnJobClose) p.guarded = tellGuardian(int32_t(pid));

    //- The exit wait; a failure to set it up only costs the wake at exit.
    p.pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    p.cancelFd = eventfd(0, EFD_CLOEXEC);
    if (p.pidfd >= 0 && p.cancelFd >= 0) {
        try {
            p.exitWaiter = std::thread(waitForExit, p.pidfd, p.cancelFd);
        } catch (const std::system_error&) {
        }
    }

    if (piped) {
        p.output.finished.store(false);
        try {
            p.reader = std::thread(readProcessOutput, impl, readFd, p.cancelFd);
        } catch (const std::system_error& e) {
            // Without a reader nobody would drain the pipe: end the child, report the start
            // as failed and leave the record as if it had never started.
            closeFd(readFd);
            p.output.finished.store(true);
            killpg(pid, SIGKILL);
            p.killOnJobClose = true;
            stopChild(p);
            p.exitKnown = false;
            p.exitStatus = -1;
            error = e.what();
            return false;
        }
    }
    return true;
}

std::vector<std::string> Process::takeLines() {
    return impl->output.take();
}

std::vector<std::string> Process::takeLines(size_t maxBytes) {
    return impl->output.take(maxBytes);
}

bool Process::hasLines() {
    return impl->output.hasLines();
}

bool Process::running() {
    ProcessImpl& p = *impl;
    if (!p.pid) return false;
    if (!hasEnded(p, false)) return true;
    if (!exitSettled(p.poll, p.output.finished.load())) return true;
    p.poll.lastExitCode = p.exitStatus;
    return false;
}

int32_t Process::exitCode() {
    ProcessImpl& p = *impl;
    if (!p.pid || !hasEnded(p, false)) return p.poll.lastExitCode;
    if (exitSettled(p.poll, p.output.finished.load())) p.poll.lastExitCode = p.exitStatus;
    return p.poll.lastExitCode;
}

int32_t Process::wait() {
    ProcessImpl& p = *impl;
    if (!p.pid) return p.poll.lastExitCode;
    p.output.release(); // nobody takes lines during the wait: the child must not block on them
    hasEnded(p, true);
    while (!exitSettled(p.poll, p.output.finished.load()))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    p.poll.lastExitCode = p.exitStatus;
    return p.poll.lastExitCode;
}

void Process::kill() {
    if (!impl->pid) return;
    impl->killed = true;
    killpg(impl->pid, SIGKILL);
}

void Process::closeWindows() {
    if (impl->pid) killpg(impl->pid, SIGTERM);
}

uint32_t Process::pid() const {
    return uint32_t(impl->pid);
}

} // namespace platform
