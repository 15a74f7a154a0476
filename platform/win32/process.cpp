// Child processes on Windows: each child in a job object, its input the NUL device, its output
// in a file or one 64 KiB pipe read by a thread, and a thread-pool wait on its process handle.
// Both the reader and the exit wait call the process-wide wake callback.
#include "platform/process.h"

#include "platform/process_rules.h"
#include "platform/system.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

struct ProcessImpl {
    HANDLE process = nullptr; // kept open until the record is destroyed
    HANDLE job = nullptr;     // none when it could not be made or the child could not join it
    HANDLE exitWait = nullptr;
    DWORD pid = 0;
    std::thread reader; // owns the pipe's read end
    OutputLines output;
    ExitPoll poll;
};

namespace {

void closeHandle(HANDLE& handle) {
    if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = nullptr;
}

// The reader thread: reads until every holder of the write end has closed it.
void readProcessOutput(ProcessImpl* impl, HANDLE pipeRead) {
    char buffer[4096];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(pipeRead, buffer, sizeof(buffer), &n, nullptr) || n == 0) break;
        impl->output.append(buffer, n);
    }
    CloseHandle(pipeRead);
    impl->output.finish();
}

VOID CALLBACK onProcessExit(PVOID, BOOLEAN) {
    callProcessWakeCallback();
}

bool hasEnded(const ProcessImpl& impl) {
    return WaitForSingleObject(impl.process, 0) != WAIT_TIMEOUT;
}

int32_t systemExitCode(const ProcessImpl& impl) {
    DWORD code = 0;
    if (!GetExitCodeProcess(impl.process, &code)) return -1;
    return int32_t(code);
}

// Ends every process of the job, or the child alone when it has no job.
void terminateTree(ProcessImpl& impl) {
    if (impl.job)
        TerminateJobObject(impl.job, 1);
    else if (impl.process)
        TerminateProcess(impl.process, 1);
}

std::vector<std::wstring> launcherEnvironment() {
    std::vector<std::wstring> entries;
    LPWCH block = GetEnvironmentStringsW();
    if (!block) return entries;
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1)
        entries.emplace_back(entry);
    FreeEnvironmentStringsW(block);
    return entries;
}

// Entries each followed by a NUL, then one more NUL (two when there are none).
std::wstring environmentBlock(const std::vector<std::pair<std::string, std::string>>& env) {
    std::vector<std::pair<std::wstring, std::wstring>> additions;
    for (const auto& [name, value] : env) additions.emplace_back(toWide(name), toWide(value));
    std::wstring block;
    for (const std::wstring& entry : mergeEnvironment(launcherEnvironment(), additions)) {
        block += entry;
        block += L'\0';
    }
    if (block.empty()) block += L'\0';
    block += L'\0';
    return block;
}

struct WindowSearch {
    std::vector<DWORD> pids;
};

BOOL CALLBACK closeWindowCallback(HWND window, LPARAM param) {
    const WindowSearch& search = *reinterpret_cast<const WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    for (DWORD pid : search.pids)
        if (pid == owner) {
            PostMessageW(window, WM_CLOSE, 0, 0);
            break;
        }
    return TRUE;
}

} // namespace

Process::Process() : impl(new ProcessImpl) {}

Process::~Process() {
    ProcessImpl& p = *impl;
    if (p.exitWait) UnregisterWaitEx(p.exitWait, INVALID_HANDLE_VALUE);
    p.exitWait = nullptr;
    if (p.reader.joinable()) {
        // Whoever still holds the pipe open is ended, so the reader sees its end.
        if (!p.output.finished.load()) terminateTree(p);
        p.output.release(); // a reader held by a full backlog reads on to the end
        p.reader.join();
    }
    closeHandle(p.job); // with the kill-on-close limit this ends what is left in the job
    closeHandle(p.process);
    delete impl;
}

bool Process::start(const std::vector<std::string>& args, const ProcessOptions& options,
                    std::string& error) {
    ProcessImpl& p = *impl;
    if (args.empty() || p.process) {
        error = "cannot start " + (args.empty() ? std::string() : args[0]) + " (" +
                systemErrorText(ERROR_INVALID_PARAMETER) + ")";
        return false;
    }
    if (std::string refusal = nulRefusal(args, options.env, options.workDir); !refusal.empty()) {
        error = refusal;
        return false;
    }

    //- Command line.
    std::vector<std::wstring> wideArgs;
    for (const std::string& arg : args) wideArgs.push_back(toWide(arg));
    std::wstring commandLine = buildCommandLine(wideArgs);

    //- Standard handles, all inheritable except the pipe's read end.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE input = nullptr, output = nullptr, pipeRead = nullptr;
    HANDLE stdIn, stdOut, stdErr;
    bool ownHandles = options.useOwnStdHandles;
    if (ownHandles) {
        stdIn = GetStdHandle(STD_INPUT_HANDLE);
        stdOut = GetStdHandle(STD_OUTPUT_HANDLE);
        stdErr = GetStdHandle(STD_ERROR_HANDLE);
    } else {
        input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, 0, nullptr);
        if (!options.outputFile.empty()) {
            std::error_code ignored;
            if (options.outputFile.has_parent_path())
                std::filesystem::create_directories(options.outputFile.parent_path(), ignored);
            output = CreateFileW(options.outputFile.c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            if (output == INVALID_HANDLE_VALUE) {
                closeHandle(input);
                error = "cannot write " + toUtf8(options.outputFile.wstring());
                return false;
            }
        } else {
            if (!CreatePipe(&pipeRead, &output, &inherit, 65536)) {
                closeHandle(input);
                error = "CreatePipe failed";
                return false;
            }
            SetHandleInformation(pipeRead, HANDLE_FLAG_INHERIT, 0);
        }
        stdIn = input;
        stdOut = output;
        stdErr = output;
    }

    //- Job: a failure only means the child runs without one.
    p.job = CreateJobObjectW(nullptr, nullptr);
    if (p.job && options.killOnJobClose) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(p.job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    }

    std::wstring environment = environmentBlock(options.env);

    DWORD flags = CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT;
    if (!(ownHandles && GetConsoleWindow()))
        flags |= options.newConsole ? CREATE_NEW_CONSOLE : CREATE_NO_WINDOW;

    //- Create suspended, join the job, then run.
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = stdIn;
    startup.hStdOutput = stdOut;
    startup.hStdError = stdErr;
    PROCESS_INFORMATION info{};
    std::wstring workDir = options.workDir.wstring();
    BOOL created = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags,
                                  environment.data(), workDir.empty() ? nullptr : workDir.c_str(),
                                  &startup, &info);
    DWORD lastError = GetLastError();
    closeHandle(output);
    closeHandle(input);
    if (!created) {
        closeHandle(pipeRead);
        error = "cannot start " + args[0] + " (" + systemErrorText(lastError) + ")";
        return false;
    }
    // A child outside its job could not be reached through it: fall back to the child alone.
    if (p.job && !AssignProcessToJobObject(p.job, info.hProcess)) closeHandle(p.job);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    p.process = info.hProcess;
    p.pid = info.dwProcessId;
    if (!RegisterWaitForSingleObject(&p.exitWait, p.process, onProcessExit, nullptr, INFINITE,
                                     WT_EXECUTEONLYONCE))
        p.exitWait = nullptr;

    if (pipeRead) {
        p.output.finished.store(false);
        try {
            p.reader = std::thread(readProcessOutput, impl, pipeRead);
        } catch (const std::system_error& e) {
            // Nobody would drain the pipe: end the child and report a failed start.
            p.output.finished.store(true);
            terminateTree(p);
            WaitForSingleObject(p.process, INFINITE);
            if (p.exitWait) UnregisterWaitEx(p.exitWait, INVALID_HANDLE_VALUE);
            p.exitWait = nullptr;
            closeHandle(pipeRead);
            closeHandle(p.process);
            p.pid = 0;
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
    if (!p.process) return false;
    if (!hasEnded(p)) return true;
    if (!exitSettled(p.poll, p.output.finished.load())) return true;
    p.poll.lastExitCode = systemExitCode(p);
    return false;
}

int32_t Process::exitCode() {
    ProcessImpl& p = *impl;
    if (!p.process || !hasEnded(p)) return p.poll.lastExitCode;
    if (exitSettled(p.poll, p.output.finished.load())) p.poll.lastExitCode = systemExitCode(p);
    return p.poll.lastExitCode;
}

int32_t Process::wait() {
    ProcessImpl& p = *impl;
    if (!p.process) return p.poll.lastExitCode;
    p.output.release(); // nobody takes lines during the wait: the child must not block on them
    WaitForSingleObject(p.process, INFINITE);
    while (!exitSettled(p.poll, p.output.finished.load())) Sleep(20);
    p.poll.lastExitCode = systemExitCode(p);
    return p.poll.lastExitCode;
}

void Process::kill() {
    terminateTree(*impl);
}

void Process::closeWindows() {
    ProcessImpl& p = *impl;
    WindowSearch search;
    if (p.job) {
        // A header and room for 256 ids.
        alignas(JOBOBJECT_BASIC_PROCESS_ID_LIST) unsigned char buffer[2056] = {};
        auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer);
        if (QueryInformationJobObject(p.job, JobObjectBasicProcessIdList, list, sizeof(buffer),
                                      nullptr))
            for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
                search.pids.push_back(DWORD(list->ProcessIdList[i]));
    }
    if (search.pids.empty() && p.process) search.pids.push_back(p.pid);
    if (search.pids.empty()) return;
    EnumWindows(closeWindowCallback, reinterpret_cast<LPARAM>(&search));
}

uint32_t Process::pid() const {
    return impl->pid;
}

} // namespace platform
