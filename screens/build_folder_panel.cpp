// Placeholder build folder panel: draws nothing and never lets the folder change.
#include "screens/build_folder_panel.h"

namespace screens {

void buildFolderPanel(ui::Rect area, float& y) {
    (void)area;
    (void)y;
}

bool buildFolderChangeable() {
    return false;
}

} // namespace screens
