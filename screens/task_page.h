// The task progress page (page 2): the running or failed task that has the screen.
#pragma once

#include "ui/rect.h"

namespace screens {

void taskProgressPage(ui::Rect area);

} // namespace screens
