// Placeholder sheet layer: draws nothing yet.
#include "screens/sheets/sheet_layer.h"

namespace screens {

void sheetLayer(ui::Rect area) {
    (void)area;
}

} // namespace screens
