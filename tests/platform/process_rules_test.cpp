// The portable rules of the child-process runner: quoting, environment merge, line splitting.
#include "platform/process_rules.h"

#include <gtest/gtest.h>

#include <string>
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

} // namespace
