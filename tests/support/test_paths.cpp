#include "tests/support/test_paths.h"

#include "platform/system.h"

namespace testsupport {

std::filesystem::path freshTempDir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("kol-" + name + "-" + std::to_string(platform::processId()));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace testsupport
