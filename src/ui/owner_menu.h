// The look of the owner-drawn pop-up menus (the intraday chart's menu): fixed-size entries in
// 12-pixel 宋体 on a light background with an icon column at the left, the hint after the
// text's tab right-aligned, and the text red or green by the entry's tone. The platform asks
// for each entry's size and has it painted on a canvas of that size.
#pragma once

#include "platform/canvas.h"
#include "platform/ui.h"

namespace zor {

constexpr int kOwnerMenuWidth = 189;
constexpr int kOwnerMenuItemHeight = 20;
constexpr int kOwnerMenuSeparatorHeight = 4;

struct OwnerMenuItemState {
  bool selected = false;  // under the mouse or the keyboard's choice
  bool disabled = false;
};

Size ownerMenuItemSize(const MenuEntry& e);
// Paints `e` over the whole canvas (the entry's rectangle).
void paintOwnerMenuItem(const MenuEntry& e, const OwnerMenuItemState& state, Canvas& c);

}  // namespace zor
