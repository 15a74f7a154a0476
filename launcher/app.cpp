/*
 * Releases the held task once it has finished, never an unfinished one.
 */
#include "launcher/app.h"

namespace launcher {

void App::dropFinishedTask() {
    if (task && task->finished) task.reset();
}

} // namespace launcher
