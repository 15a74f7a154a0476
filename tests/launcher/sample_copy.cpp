#include "tests/launcher/sample_copy.h"

#include "tests/launcher/app_support.h"
#include "tests/support/test_paths.h"

namespace tasktest {

const char* standInName() {
#ifdef _WIN32
    return "fake_game.exe";
#else
    return "fake_game";
#endif
}

// The target must not hold an earlier copy, since copy_file throws when a file already exists.
void copySampleProject(const std::filesystem::path& dest) {
    namespace fs = std::filesystem;
    fs::path sample = testsupport::sampleProject();
    fs::create_directories(dest / "tools");
    // Takes the scripts directly in tools; subfolders are not entered.
    for (const fs::directory_entry& entry : fs::directory_iterator(sample / "tools"))
        if (entry.path().extension() == ".py")
            fs::copy_file(entry.path(), dest / "tools" / entry.path().filename());
    fs::copy_file(sample / "VERSION", dest / "VERSION");
    fs::create_directories(dest / "bin");
    fs::copy_file(testsupport::hostPath(KOL_FAKE_GAME), dest / "bin" / standInName());
#ifdef _WIN32
    fs::create_directories(dest / "python");
    fs::copy_file(sample / "python" / "python.exe", dest / "python" / "python.exe");
#endif
}

bool useSampleProject(launcher::App& app, const std::filesystem::path& dest) {
    std::vector<std::string> python = apptest::testPython();
    if (python.empty()) return false;
    copySampleProject(dest);
    app.pythonCommand = python;
    app.scriptsMissing.clear();
    return true;
}

} // namespace tasktest
