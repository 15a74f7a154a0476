#include "platform/process_rules.h"

#include "platform/process.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>

namespace platform {

namespace {

template <class Char> std::basic_string<Char> quoteToken(std::basic_string_view<Char> arg) {
    const Char special[] = {Char(' '), Char('\t'), Char('"'), Char(0)};
    if (!arg.empty() && arg.find_first_of(special) == arg.npos) return std::basic_string<Char>(arg);
    std::basic_string<Char> out(1, Char('"'));
    size_t backslashes = 0;
    for (Char c : arg) {
        if (c == Char('\\')) {
            ++backslashes;
            continue;
        }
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

void LineSplitter::append(const char* data, size_t size, std::vector<std::string>& lines) {
    const char* end = data + size;
    while (data < end) {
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
        // Copy the run up to the next CR or LF (the CR itself included) in one go.
        const char* lf = static_cast<const char*>(std::memchr(data, '\n', size_t(end - data)));
        const char* limit = lf ? lf : end;
        const char* cr = static_cast<const char*>(std::memchr(data, '\r', size_t(limit - data)));
        const char* stop = cr ? cr + 1 : limit;
        partial.append(data, size_t(stop - data));
        data = stop;
    }
}

void LineSplitter::finish(std::vector<std::string>& lines) {
    if (!partial.empty()) lines.push_back(std::move(partial));
    partial.clear();
}

int64_t steadyNowNs() {
    int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count();
    return ns == 0 ? 1 : ns;
}

bool exitSettled(ExitPoll& poll, bool outputFinished) {
    int64_t now = steadyNowNs();
    if (poll.exitSeenNs == 0) poll.exitSeenNs = now;
    return outputFinished || now - poll.exitSeenNs >= exitGraceNs;
}

void setProcessWakeCallback(std::function<void()> callback) {
    auto stored =
        callback ? std::make_shared<const std::function<void()>>(std::move(callback)) : nullptr;
    WakeState& state = wakeState();
    std::lock_guard lock(state.mutex);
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
        splitter.append(data, size, lines);
    }
    callProcessWakeCallback();
}

void OutputLines::finish() {
    {
        std::lock_guard lock(mutex);
        splitter.finish(lines);
        finished.store(true);
    }
    callProcessWakeCallback();
}

std::vector<std::string> OutputLines::take() {
    std::lock_guard lock(mutex);
    return std::move(lines);
}

} // namespace platform
