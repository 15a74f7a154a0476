// Rules of the child-process runner that do not depend on the system: the command-line quoting,
// the texts a child cannot be given, the environment merge, the output line splitter and
// collector with their bounds, the exit grace period and the process-wide wake callback; and
// explorer's parameters for showing a file. Called by both back ends of platform/process.h
// and platform/system.h (and by their tests).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// One argument as a command-line token: unchanged unless it is empty or holds a space, a tab or
// a double quote; then it is wrapped in double quotes, with the backslashes before a quote and
// at the end doubled (and each quote escaped), so the usual parser gives back the argument.
std::string quoteArgument(std::string_view arg);
std::wstring quoteArgument(std::wstring_view arg);
// The quoted arguments separated by single spaces, program first.
std::string buildCommandLine(const std::vector<std::string>& args);
std::wstring buildCommandLine(const std::vector<std::wstring>& args);

// A NUL would end the text there (the Windows command line and environment block are NUL
// terminated, so would the POSIX argument vector): an argument, an environment addition or a
// working folder that holds one would reach the child cut. Empty when every text is whole,
// else the start's refusal: "cannot start PROGRAM (an argument holds a NUL character)" (the
// program up to its own NUL, if any).
bool holdsNul(const std::filesystem::path& path); // the shell actions refuse such a path too
std::string nulRefusal(const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& env,
                       const std::filesystem::path& workDir);

// explorer.exe's parameters that show a file selected in its folder: /select,"PATH" (trailing
// backslashes doubled, so that none escapes the closing quote). False (nothing to start) for
// an empty path and for one that would reach explorer as more than that one argument: one
// that holds a double quote (never part of a Windows file name) or a NUL.
bool revealParameters(std::wstring_view path, std::wstring& parameters);

// The child's environment: every parent entry ("NAME=value", in the given order) except those
// whose name equals an addition's name ignoring ASCII case (the comparison includes the '='),
// then one entry per addition, in order. Entries beginning with '=' are treated like any other.
std::vector<std::string>
mergeEnvironment(const std::vector<std::string>& parent,
                 const std::vector<std::pair<std::string, std::string>>& additions);
std::vector<std::wstring>
mergeEnvironment(const std::vector<std::wstring>& parent,
                 const std::vector<std::pair<std::wstring, std::wstring>>& additions);

// Bounds on a child's collected output, so that a tool that floods cannot exhaust memory. A
// line longer than maxLineBytes is cut there (at the start of a UTF-8 sequence), marked with
// lineCutMark, and the rest of it up to its LF is dropped. The reader stops reading while the
// lines not yet taken hold more than maxBacklogBytes (each line counting lineOverheadBytes
// more than its text, so that empty lines count too): the child then waits on its pipe, as
// with any slow reader.
constexpr size_t maxLineBytes = 256 * 1024;
constexpr const char* lineCutMark = " [line cut]";
constexpr size_t maxBacklogBytes = 4 * 1024 * 1024;
constexpr size_t lineOverheadBytes = 32;

// Splits a child's output into lines. LF ends a line (a CR right before it is dropped; empty
// lines are kept); a CR followed by any byte other than LF clears the line collected so far,
// so a line rewritten in place arrives as its last state. A CR at the end of a chunk waits for
// the next byte, so the lines never depend on where the reads were cut (a cut line neither).
struct LineSplitter {
    std::string partial;  // the line being collected; ends with CR only while that CR is pending
    bool cutting = false; // a line was cut: the rest of it, up to its LF, is dropped

    void append(const char* data, size_t size, std::vector<std::string>& lines);
    // End of output: a non-empty partial line (a pending CR included) becomes the last line.
    void finish(std::vector<std::string>& lines);
};

// A piped child's collected output: its reader thread appends, the UI thread takes.
struct OutputLines {
    std::mutex mutex;              // guards all but finished
    std::condition_variable taken; // a take or a release: a held reader may go on
    LineSplitter splitter;
    std::vector<std::string> lines; // from `next` on, the lines not yet taken, oldest first
    size_t next = 0;
    size_t backlogBytes = 0; // of the lines not yet taken, overhead included
    bool holding = true;     // the reader waits while the backlog is over its bound
    std::atomic<bool> finished{true};

    // Splits the chunk under the lock and calls the process wake callback outside it; then,
    // while the backlog is over maxBacklogBytes and the reader is held, waits for a take.
    void append(const char* data, size_t size);
    void finish(); // the last partial line and the finished flag
    // The oldest lines not yet taken, at most maxBytes of them (overhead included) but at least
    // one when any waits; the rest stays for the next call.
    std::vector<std::string> take(size_t maxBytes = SIZE_MAX);
    bool hasLines();
    // From now on the reader never waits: for a blocking wait on the child, and before the
    // record's destruction, which must see the output's end.
    void release();
};

// The exit grace period: after the exit, a piped child counts as running until its output has
// been read to its end or for 2 s after a poll first saw the exit, whichever comes first.
constexpr int64_t exitGraceNs = 2'000'000'000;

struct ExitPoll {
    int64_t exitSeenNs = 0; // steady clock; 0 = no poll has seen the exit yet
    int32_t lastExitCode = -1;
};

// For a poll that found the process ended: stamps the first sighting and tells whether the
// exit code should be read now (output finished or grace period over).
bool exitSettled(ExitPoll& poll, bool outputFinished);
int64_t steadyNowNs();

// Calls the callback set by setProcessWakeCallback, when there is one. Any thread.
void callProcessWakeCallback();

} // namespace platform
