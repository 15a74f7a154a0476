/*
 * Checks the starting values of the launcher's plain model types, when a task is dropped from the
 * App, and the text helpers under the path code. The path tests send UTF-8 text into a filesystem
 * path and back, with valid and with broken input, and on Windows also compare against the wide
 * form. No process is started and no file is touched, so the tests share no state and can run in
 * any order.
 */
#include "base/paths.h"
#include "launcher/app.h"
#include "platform/system.h"

#include <gtest/gtest.h>

namespace {

TEST(App, FreshDefaults) {
    launcher::App app;
    EXPECT_EQ(app.gameId, "tmo");
    EXPECT_FALSE(app.combinedMode);
    EXPECT_EQ(app.afterLaunch, "minimize");
    EXPECT_EQ(app.theme, "system");
    EXPECT_TRUE(app.saveSync);
    EXPECT_EQ(app.hero, "pell");
    EXPECT_EQ(app.missionBorder, "fail");
    EXPECT_TRUE(app.opt.empty());
    // These must start as Null, which is distinct from an empty object, so that a report not yet
    // loaded can be told from one that came back empty.
    for (const launcher::Json* j :
         {&app.current.report, &app.buildDirCheck, &app.current.backups, &app.drives,
          &app.updateCheck, &app.current.saves, &app.mods, &app.packs, &app.otherReport})
        EXPECT_EQ(j->kind, launcher::Json::Null);
    EXPECT_FALSE(app.task);
    EXPECT_FALSE(app.current.discCheck.ok);
}

TEST(Task, NewTaskHasNoEstimate) {
    launcher::Task task;
    // The estimate starts at -1 rather than 0, because 0 would read as "done now".
    EXPECT_EQ(task.eta, -1);
    EXPECT_EQ(task.exitCode, 0);
    EXPECT_FALSE(task.finished);
}

TEST(App, DropFinishedTaskKeepsAnUnfinishedOne) {
    launcher::App app;
    app.task = std::make_unique<launcher::Task>();
    // With finished still false the call must leave the task in place. A running task's record
    // would otherwise vanish under its process.
    app.dropFinishedTask();
    EXPECT_TRUE(app.task);
    app.task->finished = true;
    app.dropFinishedTask();
    EXPECT_FALSE(app.task);
}

TEST(Paths, Utf8RoundTrip) {
    // Mixes two-, three- and four-byte sequences. The last one needs a surrogate pair in UTF-16,
    // so a conversion that handles single units alone would fail here.
    const std::string name = "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC/Sollara \xF0\x9F\x98\x80.iso";
    std::filesystem::path path = launcher::pathFromUtf8(name);
    EXPECT_EQ(launcher::pathToUtf8(path), name);
#ifdef _WIN32
    std::filesystem::path fromWide(platform::toWide(name));
    EXPECT_EQ(path, fromWide) << "the same path as its UTF-16 form";
    EXPECT_EQ(path.wstring(), platform::toWide(name));
#endif
}

// Text that is not valid UTF-8 (a byte of an ANSI code page, a lone surrogate as JSON's \u
// escapes write it, a cut sequence) becomes a path, and a path back text, without a throw:
// the bad sequences become U+FFFD and the rest stays.
TEST(Paths, BadTextConvertsWithReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    for (const char* text :
         {"C:/caf\xE9/build", "C:/x\xED\xB2\x80y/build", "C:/cut\xC3", "\xFF\xFE"}) {
        std::filesystem::path path;
        std::string back;
        EXPECT_NO_THROW(path = launcher::pathFromUtf8(text)) << text;
        EXPECT_NO_THROW(back = launcher::pathToUtf8(path)) << text;
        EXPECT_NE(back.find(replacement), std::string::npos) << back;
        // One pass settles the text: U+FFFD is itself valid, so converting the result again must
        // change nothing.
        EXPECT_EQ(launcher::pathToUtf8(launcher::pathFromUtf8(back)), back) << "valid now";
        // Appending to a path made from bad text must not bring the throw back.
        EXPECT_NO_THROW((void)launcher::pathToUtf8(path / "aro.ini"));
    }
#ifdef _WIN32
    // A file name with an unpaired surrogate, as the disc search may meet one.
    std::filesystem::path lone(std::wstring(L"C:\\discs\\a\xDC80"
                                            L"b.iso"));
    std::string text;
    EXPECT_NO_THROW(text = launcher::pathToUtf8(lone));
    // One lone surrogate gives exactly one U+FFFD, and its neighbours a and b are kept.
    EXPECT_EQ(text, "C:\\discs\\a" + replacement + "b.iso");
    EXPECT_NO_THROW(text = launcher::pathToUtf8(lone.extension()));
    EXPECT_EQ(text, ".iso");
#endif
}

TEST(Paths, Trim) {
    EXPECT_EQ(launcher::trim(" \t1.2.3\r\n"), "1.2.3");
    EXPECT_EQ(launcher::trim("\r\n"), "");
    EXPECT_EQ(launcher::trim("a b"), "a b");
    // Blanks and tabs go from both ends, while the ones between a and b stay.
    EXPECT_EQ(launcher::trim(" \t a b \t\r"), "a b");
    EXPECT_EQ(launcher::trim("\r x"), "\r x") << "CR only trails";
    EXPECT_EQ(launcher::trim(""), "");
    EXPECT_EQ(launcher::trim("\r\n\t x \r"), "\r\n\t x") << "a leading line end stays";
    EXPECT_EQ(launcher::trim(" \t\r\n"), "");
}

TEST(DiscCheck, FailureConstructor) {
    launcher::DiscCheck check("not_iso", "not a disc image", "");
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.code, "not_iso");
    EXPECT_TRUE(check.gameId.empty());
}

} // namespace
