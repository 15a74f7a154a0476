/*
 * Looks a task kind up by linear scan, returning references that outlive the call.
 */
#include "launcher/task_kinds.h"

namespace launcher {

const TaskKind& taskKind(std::string_view kind) {
    static const TaskKind unknown{"", "", "", TaskEnd::keep};
    for (const TaskKind& row : taskKinds)
        if (row.kind == kind) return row;
    return unknown;
}

} // namespace launcher
