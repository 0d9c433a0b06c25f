/*
 * Sizes and paints one owner-drawn menu entry, where an id of 0 marks a separator: it is shorter
 * and gets an etched line instead of text. Other entries fill the background, a narrow left strip
 * and an icon column, then draw the label and, right-aligned, the hint after the first tab, in the
 * tone's colour or the system's.
 */
#include "ui/owner_menu.h"

#include <string_view>

namespace zor {

namespace {

constexpr Color kBackground = rgb(239, 239, 239);
constexpr Color kEdgeStrip = rgb(240, 240, 240);
constexpr Color kIconColumn = rgb(204, 204, 204);
constexpr Color kRed = rgb(220, 0, 0);
constexpr Color kGreen = rgb(0, 160, 0);
constexpr int kStripWidth = 2, kIconWidth = 20, kTextGap = 6, kHintRight = 8;

}  // namespace

Size ownerMenuItemSize(const MenuEntry& e) {
  return Size{kOwnerMenuWidth, e.id == 0 ? kOwnerMenuSeparatorHeight : kOwnerMenuItemHeight};
}

void paintOwnerMenuItem(const MenuEntry& e, const OwnerMenuItemState& state, Canvas& c) {
  int w = c.width(), h = c.height();
  c.fillRect(Rect{0, 0, w, h}, kBackground);
  c.fillRect(Rect{0, 0, kStripWidth, h}, kEdgeStrip);
  c.fillRect(Rect{kStripWidth, 0, kStripWidth + kIconWidth, h}, kIconColumn);
  int textLeft = kStripWidth + kIconWidth + kTextGap;
  if (e.id == 0) {
    // A grey pixel row over a white one, centred in the entry's height: the 4-pixel separator uses
    // rows 1 and 2.
    c.fillRect(Rect{textLeft, h / 2 - 1, w - 2, h / 2}, rgb(160, 160, 160));
    c.fillRect(Rect{textLeft, h / 2, w - 2, h / 2 + 1}, rgb(255, 255, 255));
    return;
  }
  Color text = e.tone == MenuTone::Red ? kRed : e.tone == MenuTone::Green ? kGreen : c.systemColor(SysColor::MenuText);
  if (state.selected) {
    // The highlight starts after the icon column, so the strip and the column keep their colours.
    c.fillRect(Rect{kStripWidth + kIconWidth, 0, w, h}, c.systemColor(SysColor::Highlight));
    text = c.systemColor(SysColor::HighlightText);
  }
  // Grey overrides both the tone and the highlight text colour.
  if (state.disabled) text = rgb(128, 128, 128);
  std::string_view all = e.text;
  size_t tab = all.find('\t');
  // Without a tab the whole text is the label and the hint is empty; "Copy\tCtrl+C" splits into
  // "Copy" and "Ctrl+C".
  std::string_view label = all.substr(0, tab), hint = tab == std::string_view::npos ? "" : all.substr(tab + 1);
  c.setFont(Font{"宋体", 12, false});
  c.textInRect(Rect{textLeft, 0, w - kHintRight, h}, label, text, AlignLeft | AlignVCenter);
  if (!hint.empty()) c.textInRect(Rect{textLeft, 0, w - kHintRight, h}, hint, text, AlignRight | AlignVCenter);
}

}  // namespace zor
