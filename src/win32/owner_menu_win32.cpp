#include "win32/owner_menu_win32.h"

#include "platform/gdi_canvas_win32.h"
#include "platform/ui_win32.h"
#include "ui/owner_menu.h"

namespace zor {

bool measureOwnerMenuItem(const Win32Ui& ui, MEASUREITEMSTRUCT& m) {
  if (m.CtlType != ODT_MENU) return false;
  const MenuEntry* e = ui.openEntry(size_t(m.itemData));
  if (!e) return false;
  Size s = ownerMenuItemSize(*e);
  // The system adds the width of a check mark to what is asked for; the icon column takes
  // that place.
  m.itemWidth = UINT(s.cx - GetSystemMetrics(SM_CXMENUCHECK));
  m.itemHeight = UINT(s.cy);
  return true;
}

bool drawOwnerMenuItem(const Win32Ui& ui, const DRAWITEMSTRUCT& d, FontCache& fonts) {
  if (d.CtlType != ODT_MENU) return false;
  const MenuEntry* e = ui.openEntry(size_t(d.itemData));
  if (!e) return false;
  const RECT& r = d.rcItem;
  // The canvas paints from (0, 0): move the origin to the entry.
  POINT old{};
  SetViewportOrgEx(d.hDC, r.left, r.top, &old);
  {
    GdiCanvas c(d.hDC, int(r.right - r.left), int(r.bottom - r.top), fonts);
    OwnerMenuItemState state;
    state.selected = (d.itemState & ODS_SELECTED) != 0;
    state.disabled = (d.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    paintOwnerMenuItem(*e, state, c);
  }
  SetViewportOrgEx(d.hDC, old.x, old.y, nullptr);
  return true;
}

}  // namespace zor
