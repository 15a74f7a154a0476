// The native file and folder dialogs, owned by the main window (which keeps painting through
// the frame callback while one is open), and the start-up error box. UI thread only; never
// called inside a frame. Cancel or failure gives false and leaves the path as it was.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// One file type: the text shown and its wildcard patterns separated by semicolons
// ("*.iso;*.bin"). Both are UTF-8 and must outlive the call. The first one is selected.
struct FileFilter {
    const char* name = "";
    const char* pattern = "";
};

bool pickOpenFile(std::filesystem::path& path, const std::string& title,
                  const std::vector<FileFilter>& filters);
// initialPath: the proposed folder and file name. defaultExtension: without the dot, or empty;
// appended to a name typed without one.
bool pickSaveFile(std::filesystem::path& path, const std::string& title,
                  const std::filesystem::path& initialPath, const std::vector<FileFilter>& filters,
                  const std::string& defaultExtension);
bool pickFolder(std::filesystem::path& path, const std::string& title,
                const std::filesystem::path& initialFolder);

// Blocks until the user closes it; titled "Kavro Ondrel Launcher".
void showErrorBox(const std::string& message);

} // namespace platform
