// What the Win32 window unit shares with the dialogs and the drop target of the same back end
// (and the Windows window tests): the modal-dialog mode that keeps frames coming while a
// native dialog runs, and the window's drop target.
#pragma once

#include <ole2.h>
#include <windows.h>

namespace platform {

// While a native dialog runs: timer 1 ticks every 100 ms and the window procedure draws
// through the frame callback on it, on WM_PAINT and on the wake-up message.
void beginModalDialog();
void endModalDialog();

// The file drop target (platform/win32/drop_target.cpp): one reference, owned by the caller.
IDropTarget* createDropTarget();
// The window's registered drop target, null without a window.
IDropTarget* windowDropTarget();

} // namespace platform
