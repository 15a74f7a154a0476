// The component gallery (page 100, reached only through the forced page): every widget once.
#pragma once

#include "ui/rect.h"

namespace screens {

void componentGallery(ui::Rect area);

} // namespace screens
