// The POSIX stand-in of the native dialogs: each records what it was asked and returns the next
// scripted answer (none or an empty one is a cancel); the error box writes to stderr.
#include "platform/dialogs.h"

#include "platform/input.h"
#include "platform/posix/window_stand_in.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace platform {

namespace {

// The mutex guards all three lists. Answers are used up from the front, one per dialog, while
// requests and error messages pile up until resetDialogs.
struct DialogState {
    std::mutex mutex;
    struct Answer {
        std::filesystem::path path;
        double openSeconds = 0;
    };
    std::deque<Answer> answers;
    std::vector<standin::DialogRequest> requests;
    std::vector<std::string> errorMessages;
};
DialogState dialogs;

bool runDialog(standin::DialogRequest request, std::filesystem::path& path) {
    // With no scripted answer this stays an empty path and 0 seconds: the dialog runs one frame
    // callback and counts as cancelled.
    DialogState::Answer answer;
    {
        // The lock ends with this block, before any frame runs. The mutex is not recursive, so a
        // frame callback that called dialogRequests or scriptDialogAnswer under it would deadlock.
        std::lock_guard lock(dialogs.mutex);
        dialogs.requests.push_back(std::move(request));
        if (!dialogs.answers.empty()) {
            answer = dialogs.answers.front();
            dialogs.answers.pop_front();
        }
    }
    // While a dialog is open the window keeps drawing; afterwards nothing counts as held.
    if (answer.openSeconds > 0)
        standin::runModalLoop(answer.openSeconds);
    else
        standin::runFrameCallbackOnce();
    // Runs on a cancel too, because the frames drawn meanwhile may have left buttons or keys
    // marked as held.
    releaseAllInput();
    if (answer.path.empty()) return false;
    path = answer.path;
    return true;
}

// Joins each filter as name|pattern: "Disc" with "*.iso;*.bin" gives "Disc|*.iso;*.bin". A null
// name or pattern counts as empty, so the bar is present in each text.
std::vector<std::string> filterTexts(const std::vector<FileFilter>& filters) {
    std::vector<std::string> texts;
    for (const FileFilter& f : filters)
        texts.push_back(std::string(f.name ? f.name : "") + "|" + (f.pattern ? f.pattern : ""));
    return texts;
}

} // namespace

namespace standin {

void scriptDialogAnswer(const std::filesystem::path& answer, double openSeconds) {
    std::lock_guard lock(dialogs.mutex);
    dialogs.answers.push_back({answer, openSeconds});
}

// Returns a copy made under the lock, so the caller can read it while further dialogs add
// requests.
std::vector<DialogRequest> dialogRequests() {
    std::lock_guard lock(dialogs.mutex);
    return dialogs.requests;
}

std::vector<std::string> errorBoxMessages() {
    std::lock_guard lock(dialogs.mutex);
    return dialogs.errorMessages;
}

// Also drops answers not yet used, which would otherwise go to the next dialogs opened.
void resetDialogs() {
    std::lock_guard lock(dialogs.mutex);
    dialogs.answers.clear();
    dialogs.requests.clear();
    dialogs.errorMessages.clear();
}

} // namespace standin

bool pickOpenFile(std::filesystem::path& path, const std::string& title,
                  const std::vector<FileFilter>& filters) {
    return runDialog({"open", title, {}, filterTexts(filters), {}}, path);
}

bool pickSaveFile(std::filesystem::path& path, const std::string& title,
                  const std::filesystem::path& initialPath, const std::vector<FileFilter>& filters,
                  const std::string& defaultExtension) {
    return runDialog({"save", title, initialPath, filterTexts(filters), defaultExtension}, path);
}

bool pickFolder(std::filesystem::path& path, const std::string& title,
                const std::filesystem::path& initialFolder) {
    return runDialog({"folder", title, initialFolder, {}, {}}, path);
}

void showErrorBox(const std::string& message) {
    {
        // The lock covers only the list, not the write to stderr. Nothing here waits for a user.
        std::lock_guard lock(dialogs.mutex);
        dialogs.errorMessages.push_back(message);
    }
    std::fprintf(stderr, "Kavro Ondrel Launcher: %s\n", message.c_str());
    std::fflush(stderr);
}

} // namespace platform
