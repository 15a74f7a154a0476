/*
 * Turns arguments and an environment into the form a child process is started with, and a child's
 * raw output into lines of bounded length. The quoting and merging are templates, exposed for
 * narrow and wide text. Output enters through OutputLines::append, which splits it under the lock,
 * calls the wake callback with the lock free, and then holds the reader while too much is untaken;
 * take hands lines out and lets the reader go on. The callback is shared by the whole process and
 * has a mutex of its own.
 */
#include "platform/process_rules.h"

#include "platform/process.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>

namespace platform {

namespace {

template <class Char> std::basic_string<Char> quoteToken(std::basic_string_view<Char> arg) {
    // The zero is the terminator find_first_of needs for a plain array, not a member of the set: a
    // NUL is not looked for here, but in nulRefusal.
    const Char special[] = {Char(' '), Char('\t'), Char('"'), Char(0)};
    if (!arg.empty() && arg.find_first_of(special) == arg.npos) return std::basic_string<Char>(arg);
    std::basic_string<Char> out(1, Char('"'));
    size_t backslashes = 0;
    for (Char c : arg) {
        if (c == Char('\\')) {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character tells what they mean. Before a quote,
        // n of them become 2n + 1, the extra one escaping the quote; before anything else they
        // stay n. The argument a\"b comes out as "a\\\"b".
        out.append(c == Char('"') ? backslashes * 2 + 1 : backslashes, Char('\\'));
        out += c;
        backslashes = 0;
    }
    out.append(backslashes * 2, Char('\\'));
    out += Char('"');
    return out;
}

template <class Char>
std::basic_string<Char> joinCommandLine(const std::vector<std::basic_string<Char>>& args) {
    std::basic_string<Char> line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) line += Char(' ');
        line += quoteToken<Char>(args[i]);
    }
    return line;
}

template <class Char> Char foldAscii(Char c) {
    return c >= Char('a') && c <= Char('z') ? Char(c - Char('a') + Char('A')) : c;
}

// True when entry begins with name followed by '=', ignoring ASCII case.
template <class Char>
bool entryHasName(const std::basic_string<Char>& entry, const std::basic_string<Char>& name) {
    // The size check comes first, to keep the index within the entry. With the name PATH, Path=x
    // matches but PATHEXT=x does not: its fifth character is E, not '='.
    if (entry.size() < name.size() + 1 || entry[name.size()] != Char('=')) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (foldAscii(entry[i]) != foldAscii(name[i])) return false;
    return true;
}

template <class Char>
std::vector<std::basic_string<Char>> mergeEntries(
    const std::vector<std::basic_string<Char>>& parent,
    const std::vector<std::pair<std::basic_string<Char>, std::basic_string<Char>>>& additions) {
    std::vector<std::basic_string<Char>> merged;
    merged.reserve(parent.size() + additions.size());
    for (const auto& entry : parent) {
        bool replaced = false;
        for (const auto& addition : additions)
            if (entryHasName(entry, addition.first)) replaced = true;
        // A matching entry is dropped, not rewritten in place, so an overridden variable moves to
        // the end, spelled as in the addition.
        if (!replaced) merged.push_back(entry);
    }
    for (const auto& [name, value] : additions) merged.push_back(name + Char('=') + value);
    return merged;
}

struct WakeState {
    std::mutex mutex; // guards callback; a call runs on its own copy, outside the lock
    std::shared_ptr<const std::function<void()>> callback;
};

WakeState& wakeState() {
    static WakeState state;
    return state;
}

} // namespace

std::string quoteArgument(std::string_view arg) {
    return quoteToken<char>(arg);
}
std::wstring quoteArgument(std::wstring_view arg) {
    return quoteToken<wchar_t>(arg);
}
std::string buildCommandLine(const std::vector<std::string>& args) {
    return joinCommandLine(args);
}
std::wstring buildCommandLine(const std::vector<std::wstring>& args) {
    return joinCommandLine(args);
}

bool holdsNul(const std::filesystem::path& path) {
    using Native = std::filesystem::path::string_type;
    return path.native().find(Native::value_type(0)) != Native::npos;
}

std::string nulRefusal(const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& env,
                       const std::filesystem::path& workDir) {
    const auto cut = [](std::string_view text) { return text.find('\0') != text.npos; };
    bool refused = holdsNul(workDir);
    for (const std::string& arg : args) refused = refused || cut(arg);
    for (const auto& [name, value] : env) refused = refused || cut(name) || cut(value);
    if (!refused) return {};
    const std::string program =
        args.empty() ? std::string() : args[0].substr(0, args[0].find('\0'));
    return "cannot start " + program + " (an argument holds a NUL character)";
}

bool revealParameters(std::wstring_view path, std::wstring& parameters) {
    // The explicit length keeps the NUL in the set; as a plain literal the set would end before
    // it.
    if (path.empty() || path.find_first_of(std::wstring_view(L"\"\0", 2)) != path.npos)
        return false;
    parameters = L"/select,\"";
    parameters += path;
    // Backslashes before the closing quote are doubled, so that they do not escape it.
    for (size_t i = path.size(); i > 0 && path[i - 1] == L'\\'; --i) parameters += L'\\';
    parameters += L"\"";
    return true;
}

std::vector<std::string>
mergeEnvironment(const std::vector<std::string>& parent,
                 const std::vector<std::pair<std::string, std::string>>& additions) {
    return mergeEntries(parent, additions);
}
std::vector<std::wstring>
mergeEnvironment(const std::vector<std::wstring>& parent,
                 const std::vector<std::pair<std::wstring, std::wstring>>& additions) {
    return mergeEntries(parent, additions);
}

namespace {

// Ends a line that reached maxLineBytes: cut back to the start of a UTF-8 sequence that does
// not fit whole, marked, and the rest of the line dropped.
void cutLine(LineSplitter& splitter, std::vector<std::string>& lines) {
    std::string& line = splitter.partial;
    // Steps back over continuation bytes to just after the last lead byte. For a line ending in E2
    // 82 the lead asks for 3 bytes but 2 are there, so both go; a complete sequence stays.
    size_t start = line.size();
    while (start > 0 && (static_cast<unsigned char>(line[start - 1]) & 0xC0) == 0x80) --start;
    if (start > 0) {
        const unsigned char lead = static_cast<unsigned char>(line[start - 1]);
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length > line.size() - (start - 1)) line.resize(start - 1);
    }
    line += lineCutMark;
    lines.push_back(std::move(line));
    line.clear();
    // append now skips to the LF, which ends this line without producing another. A CR no longer
    // rewinds it, as the cut text is already in lines.
    splitter.cutting = true;
}

} // namespace

void LineSplitter::append(const char* data, size_t size, std::vector<std::string>& lines) {
    const char* end = data + size;
    while (data < end) {
        if (cutting) {
            const char* lf = static_cast<const char*>(std::memchr(data, '\n', size_t(end - data)));
            if (!lf) return;
            cutting = false;
            data = lf + 1;
            continue;
        }
        char c = *data;
        if (!partial.empty() && partial.back() == '\r') {
            // The pending CR: with LF it ends the line, before anything else it rewinds it.
            if (c == '\n') {
                partial.pop_back();
                lines.push_back(std::move(partial));
                partial.clear();
                ++data;
                continue;
            }
            partial.clear();
        }
        if (c == '\n') {
            lines.push_back(std::move(partial));
            partial.clear();
            ++data;
            continue;
        }
        // Copy the run up to the next CR or LF (the CR itself included) in one go, as far as
        // the line's bound allows (a pending CR is not part of the line).
        const char* lf = static_cast<const char*>(std::memchr(data, '\n', size_t(end - data)));
        const char* limit = lf ? lf : end;
        const char* cr = static_cast<const char*>(std::memchr(data, '\r', size_t(limit - data)));
        const char* stop = cr ? cr + 1 : limit;
        const size_t text = size_t((cr ? cr : limit) - data);
        if (partial.size() + text > maxLineBytes) {
            // Cannot go below zero: partial holds at most maxLineBytes plus a pending CR, and that
            // CR is gone by here. Even a room of zero makes progress, because cutLine sets
            // cutting.
            const size_t room = maxLineBytes - partial.size();
            partial.append(data, room);
            data += room;
            cutLine(*this, lines);
            continue;
        }
        partial.append(data, size_t(stop - data));
        data = stop;
    }
}

void LineSplitter::finish(std::vector<std::string>& lines) {
    if (!partial.empty()) lines.push_back(std::move(partial));
    partial.clear();
    cutting = false;
}

int64_t steadyNowNs() {
    int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count();
    // Zero stands for no sighting in ExitPoll, so a reading of zero becomes 1.
    return ns == 0 ? 1 : ns;
}

bool exitSettled(ExitPoll& poll, bool outputFinished) {
    int64_t now = steadyNowNs();
    // Later polls keep the first stamp and so do not extend the wait: first seen at 5 s with the
    // output still open, the result turns true from 7 s on.
    if (poll.exitSeenNs == 0) poll.exitSeenNs = now;
    return outputFinished || now - poll.exitSeenNs >= exitGraceNs;
}

void setProcessWakeCallback(std::function<void()> callback) {
    auto stored =
        callback ? std::make_shared<const std::function<void()>>(std::move(callback)) : nullptr;
    WakeState& state = wakeState();
    std::lock_guard lock(state.mutex);
    // A call already under way holds its own copy, so the previous callback may still be running
    // after this returns.
    state.callback = std::move(stored);
}

void callProcessWakeCallback() {
    std::shared_ptr<const std::function<void()>> callback;
    {
        WakeState& state = wakeState();
        std::lock_guard lock(state.mutex);
        callback = state.callback;
    }
    if (callback) (*callback)();
}

void OutputLines::append(const char* data, size_t size) {
    {
        std::lock_guard lock(mutex);
        const size_t before = lines.size();
        splitter.append(data, size, lines);
        for (size_t i = before; i < lines.size(); ++i)
            backlogBytes += lines[i].size() + lineOverheadBytes;
    }
    // Must come before the wait: the taker has to hear of the lines before the reader stops until
    // they are taken. With the lock free, the callback may itself call take or hasLines.
    callProcessWakeCallback();
    std::unique_lock lock(mutex);
    taken.wait(lock, [this] { return backlogBytes <= maxBacklogBytes || !holding; });
}

void OutputLines::finish() {
    {
        std::lock_guard lock(mutex);
        const size_t before = lines.size();
        splitter.finish(lines);
        for (size_t i = before; i < lines.size(); ++i)
            backlogBytes += lines[i].size() + lineOverheadBytes;
        // Set once the last line is in, so whoever sees the flag after this can take the output to
        // its end.
        finished.store(true);
    }
    callProcessWakeCallback();
}

std::vector<std::string> OutputLines::take(size_t maxBytes) {
    std::vector<std::string> out;
    {
        std::lock_guard lock(mutex);
        // Moving the whole vector out needs next at 0, since slots before it were handed out
        // already and would come back as lines.
        if (next == 0 && backlogBytes <= maxBytes) {
            out = std::move(lines);
            lines.clear();
            backlogBytes = 0;
        } else {
            size_t bytes = 0;
            while (next < lines.size()) {
                const size_t cost = lines[next].size() + lineOverheadBytes;
                // The first line goes out whatever its size, or a long one would block the rest.
                // With maxBytes 100 and texts of 50 and 30 bytes, the costs are 82 and 62: the
                // second stays, as 144 is over.
                if (!out.empty() && bytes + cost > maxBytes) break;
                bytes += cost;
                out.push_back(std::move(lines[next++]));
            }
            backlogBytes -= bytes;
            if (next == lines.size()) {
                lines.clear();
                next = 0;
            } else if (next >= 1024 && next * 2 >= lines.size()) {
                // Put off until at least half the vector is taken, so that shifting the rest stays
                // cheap per line: of 3000 lines, 1200 taken leaves it as it is, 1500 erases them.
                lines.erase(lines.begin(), lines.begin() + ptrdiff_t(next));
                next = 0;
            }
        }
    }
    taken.notify_all();
    return out;
}

bool OutputLines::hasLines() {
    std::lock_guard lock(mutex);
    return next < lines.size();
}

void OutputLines::release() {
    {
        std::lock_guard lock(mutex);
        // Changed under the mutex, so that a reader between testing its condition and going to
        // sleep cannot miss the notification.
        holding = false;
    }
    taken.notify_all();
}

} // namespace platform
