// The main window's part in the owner-drawn pop-up menus: each entry's size and picture.
#pragma once

#include <windows.h>

namespace zor {

class Win32Ui;
class FontCache;

// WM_MEASUREITEM and WM_DRAWITEM of a menu entry; false when the message is not about an entry
// of the open owner-drawn menu.
bool measureOwnerMenuItem(const Win32Ui& ui, MEASUREITEMSTRUCT& m);
bool drawOwnerMenuItem(const Win32Ui& ui, const DRAWITEMSTRUCT& d, FontCache& fonts);

}  // namespace zor
