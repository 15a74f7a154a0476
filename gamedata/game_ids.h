// The game ids that name the two games in settings, folders, tool arguments and disc checks,
// and the id of the combined two-city mode (which runs as the first game).
#pragma once

namespace launcher {

inline constexpr const char* aroId = "aro";
inline constexpr const char* tmoId = "tmo";
inline constexpr const char* ondrelId = "ondrel";

} // namespace launcher
