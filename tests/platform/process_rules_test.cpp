// The portable rules of the child-process runner: quoting, environment merge, line splitting
// and the bounds on collected output.
#include "platform/process_rules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(ProcessRules, QuotesArgumentsByTheUsualRule) {
    struct Case {
        std::string arg, token;
    };
    const Case cases[] = {
        {"python", "python"},
        {"-I", "-I"},
        {"C:\\a b\\tool.py", "\"C:\\a b\\tool.py\""},
        {"", "\"\""},
        {"x\"y", "\"x\\\"y\""},
        {"a\\b", "a\\b"},
        {"a b\\", "\"a b\\\\\""},
        {"tab\there", "\"tab\there\""},
        {"a\\\"b", "\"a\\\\\\\"b\""}, // backslash before a quote: 2n+1 backslashes
        {"a\\\\ b", "\"a\\\\ b\""},   // backslashes not before a quote stay single
        {"C:\\dir\\", "C:\\dir\\"},   // unquoted: the trailing backslash stays single
        {"caf\xc3\xa9 x", "\"caf\xc3\xa9 x\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::quoteArgument(c.arg), c.token) << c.arg;
        EXPECT_EQ(platform::quoteArgument(std::wstring(c.arg.begin(), c.arg.end())),
                  std::wstring(c.token.begin(), c.token.end()))
            << c.arg;
    }
    EXPECT_EQ(platform::buildCommandLine({"python", "-I", "C:\\a b\\tool.py", "", "x\"y"}),
              "python -I \"C:\\a b\\tool.py\" \"\" \"x\\\"y\"");
}

TEST(ProcessRules, TextsWithANulAreNeverGivenToAChild) {
    using namespace std::string_literals;
    using Env = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        std::vector<std::string> args;
        Env env;
        std::filesystem::path workDir;
        std::string refusal; // empty: the start goes on
    };
    const std::string refused = "cannot start python (an argument holds a NUL character)";
    const std::string cutProgram = "cannot start py (an argument holds a NUL character)";
    const Case cases[] = {
        {{"python", "mods.py", "enable", "vanmod"}, {{"A", "1"}}, "/p", ""},
        {{"python", "mods.py", "enable", "van\0 --all"s}, {}, {}, refused},
        {{"python", "C:\\tools\\x.py\0.exe"s}, {}, {}, refused},
        {{"python", "x"}, {{"ARO_ISO", "a.iso\0b"s}}, {}, refused},
        {{"python", "x"}, {{"A\0B"s, "1"}}, {}, refused},
        {{"python", "x"}, {}, std::filesystem::path("/p\0q"s), refused},
        {{"py\0thon"s, "x"}, {}, {}, cutProgram}, // the program only up to its NUL
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::nulRefusal(c.args, c.env, c.workDir), c.refusal) << c.args.back();
}

TEST(ProcessRules, RevealsAFileInOneArgumentOrNotAtAll) {
    using namespace std::string_literals;
    struct Case {
        std::wstring path;
        bool ok;
        std::wstring parameters;
    };
    const Case cases[] = {
        {L"C:\\p\\build\\build.log", true, L"/select,\"C:\\p\\build\\build.log\""},
        {L"C:\\a b\\r.zip", true, L"/select,\"C:\\a b\\r.zip\""},
        {L"C:\\p\\build\\", true, L"/select,\"C:\\p\\build\\\\\""}, // no escaped quote
        {L"C:\\caf\u00e9\\\u65e5.log", true, L"/select,\"C:\\caf\u00e9\\\u65e5.log\""},
        // A quote would end the path and start arguments of the tool's choosing.
        {L"C:\\x\" /e,C:\\Windows", false, L""},
        {L"\"", false, L""},
        {L"C:\\x.log\0.exe"s, false, L""},
        {L"", false, L""},
    };
    for (const Case& c : cases) {
        std::wstring parameters;
        EXPECT_EQ(platform::revealParameters(c.path, parameters), c.ok);
        EXPECT_EQ(parameters, c.parameters);
    }
}

TEST(ProcessRules, MergesTheEnvironmentIgnoringCase) {
    const std::vector<std::string> parent = {"Path=C:\\Windows", "PYTHONHOME=C:\\py",
                                             "=C:=C:\\work", "TEMP=C:\\t", "temp2=x"};
    struct Case {
        std::vector<std::pair<std::string, std::string>> additions;
        std::vector<std::string> merged;
    };
    const Case cases[] = {
        {{}, parent},
        {{{"path", "D:\\bin"}},
         {"PYTHONHOME=C:\\py", "=C:=C:\\work", "TEMP=C:\\t", "temp2=x", "path=D:\\bin"}},
        {{{"PYTHON", "1"}},
         {"Path=C:\\Windows", "PYTHONHOME=C:\\py", "=C:=C:\\work", "TEMP=C:\\t", "temp2=x",
          "PYTHON=1"}},
        {{{"Temp", ""}, {"TEMP", "b"}},
         {"Path=C:\\Windows", "PYTHONHOME=C:\\py", "=C:=C:\\work", "temp2=x", "Temp=", "TEMP=b"}},
        {{{"=C:", "D:\\"}},
         {"Path=C:\\Windows", "PYTHONHOME=C:\\py", "TEMP=C:\\t", "temp2=x", "=C:=D:\\"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::mergeEnvironment(parent, c.additions), c.merged);
        std::vector<std::wstring> wideParent;
        for (const auto& e : parent) wideParent.emplace_back(e.begin(), e.end());
        std::vector<std::pair<std::wstring, std::wstring>> wideAdditions;
        for (const auto& [n, v] : c.additions)
            wideAdditions.emplace_back(std::wstring(n.begin(), n.end()),
                                       std::wstring(v.begin(), v.end()));
        std::vector<std::wstring> wideMerged;
        for (const auto& e : c.merged) wideMerged.emplace_back(e.begin(), e.end());
        EXPECT_EQ(platform::mergeEnvironment(wideParent, wideAdditions), wideMerged);
    }
}

Lines split(const std::vector<std::string>& chunks) {
    platform::LineSplitter splitter;
    Lines lines;
    for (const std::string& chunk : chunks) splitter.append(chunk.data(), chunk.size(), lines);
    splitter.finish(lines);
    return lines;
}

TEST(ProcessRules, SplitsLinesTheSameWhereverTheReadsAreCut) {
    struct Case {
        std::string output;
        Lines lines;
    };
    const Case cases[] = {
        {"a\r\nb\n\nc", {"a", "b", "", "c"}},
        {"10%\r20%\r30%\n", {"30%"}},
        {"one\r\ntwo\rTWO\r\nthree\r", {"one", "TWO", "three\r"}},
        {"\r\n\r\r\nx\n", {"", "", "x"}},
        {"no end", {"no end"}},
        {"", {}},
        {"\n", {""}},
    };
    for (const Case& c : cases) {
        const std::string& s = c.output;
        EXPECT_EQ(split({s}), c.lines) << "whole: " << s;
        for (size_t i = 0; i <= s.size(); ++i)
            for (size_t j = i; j <= s.size(); ++j)
                EXPECT_EQ(split({s.substr(0, i), s.substr(i, j - i), s.substr(j)}), c.lines)
                    << "cut at " << i << " and " << j << ": " << s;
        std::vector<std::string> bytes;
        for (char b : s) bytes.emplace_back(1, b);
        EXPECT_EQ(split(bytes), c.lines) << "byte by byte: " << s;
    }
}

TEST(ProcessRules, KeepsThePartialLineUntilItEnds) {
    platform::LineSplitter splitter;
    Lines lines;
    splitter.append("ab", 2, lines);
    EXPECT_TRUE(lines.empty());
    splitter.append("c\nd", 3, lines);
    EXPECT_EQ(lines, Lines{"abc"});
    EXPECT_EQ(splitter.partial, "d");
}

// A line over the bound is cut there with the mark, its rest dropped up to its LF, wherever the
// reads were cut; a UTF-8 sequence that does not fit whole goes with the rest.
TEST(ProcessRules, CutsOverlongLines) {
    const size_t max = platform::maxLineBytes;
    const std::string mark = platform::lineCutMark;
    const std::string a(max, 'a'), e = "\xC3\xA9";
    struct Case {
        std::string output;
        Lines lines;
    };
    const Case cases[] = {
        {a + "\n" + "b\n", {a, "b"}},                   // exactly the bound: whole
        {a + "\r\nb", {a, "b"}},                        // the CR before LF is not counted
        {a + "xyz\nb\n", {a + mark, "b"}},              // cut, the rest dropped
        {a + std::string(3 * max, 'x'), {a + mark}},    // an endless line: one cut line
        {a.substr(1) + e + "\n", {a.substr(1) + mark}}, // no half character before the mark
        {"p\r" + a + "tail\rq\nr\n", {a + mark, "r"}},  // a rewritten line is cut like any
    };
    for (const Case& c : cases) {
        const std::string& s = c.output;
        EXPECT_EQ(split({s}), c.lines) << "whole, " << s.size() << " bytes";
        for (size_t cut : {size_t(1), max / 2, max - 1, max, max + 1, max + 2, max + 5}) {
            if (cut > s.size()) continue;
            EXPECT_EQ(split({s.substr(0, cut), s.substr(cut)}), c.lines) << "cut at " << cut;
        }
        std::vector<std::string> chunks;
        for (size_t at = 0; at < s.size(); at += 4096) chunks.push_back(s.substr(at, 4096));
        EXPECT_EQ(split(chunks), c.lines) << "in 4096-byte reads";
    }
}

// Lines are taken oldest first within a byte budget; the reader is held while the lines not
// taken pass the backlog bound, and goes on after a take, or for good after a release.
TEST(ProcessRules, BoundsTheBacklog) {
    platform::OutputLines output;
    const std::string line(1000, 'x');
    std::string chunk;
    for (int i = 0; i < 100; ++i) chunk += line + "\n"; // 100 lines, about 100 KB
    output.append(chunk.data(), chunk.size());
    Lines some = output.take(2500);
    EXPECT_EQ(some.size(), 2u) << "two lines and their overhead fit";
    EXPECT_TRUE(output.hasLines());
    EXPECT_EQ(output.take(1).size(), 1u) << "at least one line";
    EXPECT_EQ(output.take().size(), 97u);
    EXPECT_FALSE(output.hasLines());
    EXPECT_EQ(output.backlogBytes, 0u);

    // A reader thread that appends three backlogs' worth of chunks without a take is held at
    // the bound: the append that passes it waits.
    const size_t bound = platform::maxBacklogBytes;
    const int heldAt = int(bound / (100 * (line.size() + platform::lineOverheadBytes)));
    const int chunks = 3 * heldAt;
    std::atomic<int> appended{0};
    std::thread reader([&] {
        for (int i = 0; i < chunks; ++i) {
            output.append(chunk.data(), chunk.size());
            ++appended;
        }
    });
    for (int i = 0; i < 2000 && appended < heldAt; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(appended.load(), heldAt);
    {
        std::lock_guard lock(output.mutex);
        EXPECT_LE(output.backlogBytes, bound + chunk.size() + 100 * 32);
    }
    size_t taken = output.take().size();
    for (int i = 0; i < 2000 && appended < heldAt * 2 + 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(appended.load(), heldAt * 2 + 1) << "a take lets the reader go on to the bound";
    output.release();
    reader.join();
    EXPECT_EQ(appended.load(), chunks);
    taken += output.take().size();
    EXPECT_EQ(taken, size_t(chunks) * 100) << "nothing is lost";
}

// Empty lines count toward the backlog too (their overhead), so a flood of line ends is held.
TEST(ProcessRules, EmptyLinesCountTowardTheBacklog) {
    platform::OutputLines output;
    const std::string ends(50000, '\n');
    output.append(ends.data(), ends.size());
    std::lock_guard lock(output.mutex);
    EXPECT_EQ(output.backlogBytes, 50000u * platform::lineOverheadBytes);
}

} // namespace
