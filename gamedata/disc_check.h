// The result of identifying a disc image: made by the disc identification, stored by the App.
#pragma once

#include <string>

namespace launcher {

struct DiscCheck {
    bool ok = false;
    std::string code;     // "ok", "not_found", "not_iso", "not_ps2", "other_release",
                          // "unsupported_build", "other_game"
    std::string message;  // ok: the release title; otherwise the reason, for the user
    std::string bootFile; // as SYSTEM.CNF writes it; empty when none was read
    std::string gameId;   // "aro"/"tmo" for "ok" and "unsupported_build" (kept by "other_game")

    DiscCheck() = default;
    DiscCheck(const char* failureCode, std::string failureMessage, std::string boot)
        : code(failureCode), message(std::move(failureMessage)), bootFile(std::move(boot)) {}
};

} // namespace launcher
