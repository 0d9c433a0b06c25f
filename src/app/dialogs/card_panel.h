// A card panel: a painted window inside the main window offering a few cards, described as
// data (the panel's texts, where the cards sit, what each card says, how a card looks when it
// is plain, hovered or the current choice). A click on a card or the key of its number (1 to
// 9, main keyboard or numeric pad) chooses it and ends the panel with the card's result; Esc
// and the close mark "×" end it with the dialog's cancel result. The mode panel and the
// training-days picker are card panels.
#pragma once

#include <span>

#include "platform/canvas.h"
#include "ui/dialog.h"

namespace zor {

// The colours the panels share.
constexpr Color kCardTitleText = rgb(32, 32, 32);
constexpr Color kCardGreyText = rgb(112, 112, 112);
constexpr Color kCardFill = rgb(252, 252, 252);
constexpr Color kCardOutline = rgb(196, 196, 200);

// A text of the panel itself, across its whole width.
struct PanelText {
  const char* text = "";
  int top = 0, bottom = 0;  // from the panel's top, or from its bottom when fromBottom
  bool fromBottom = false;
  int height = 13;  // font height in pixels
  bool bold = false;
  Color color = kCardGreyText;
  unsigned align = AlignCenter;
};

// One line slot of a card, in pixels from the card's top; each card fills the slots with its
// own texts.
struct CardLine {
  int top = 0, bottom = 0;
  int rightInset = 0;  // the line's rectangle ends this far left of the card's right edge
  int height = 13;     // font height in pixels
  bool bold = false;
  Color color = kCardGreyText;
  bool accent = false;  // drawn in the card's accent colour instead of `color`
  unsigned align = AlignCenter;
  bool keyHint = false;  // shows "按 %d 键" with the card's number instead of a text of the card
};

constexpr int kCardLinesMax = 5;

struct Card {
  int result = 0;  // what choosing the card returns
  Color accent = 0;
  const char* texts[kCardLinesMax] = {};  // per line slot; null or empty: that line is left out
};

// How a card is drawn in one of its states.
struct CardLook {
  bool gradient = false;  // filled from `fill` down to `fillLow` in eight bands; else `fill` alone
  Color fill = kCardFill, fillLow = kCardFill;
  bool accentOutline = false;  // outlined in the card's accent colour instead of `outline`
  Color outline = kCardOutline;
  int outlineWidth = 1;
  bool strip = false;  // a 5-pixel band of the accent colour along the top, inside the outline
};

struct CardPanel {
  const char* className = "";
  const char* title = "";
  Size size;
  const char* face = "Microsoft YaHei";  // the font of every text
  Color background = rgb(255, 255, 255);
  Color backgroundLow = background;     // a gradient from top to bottom when it differs
  std::span<const PanelText> header;    // painted before the cards
  PanelText footer;                     // painted after them
  int closeClickTop = 4;  // the close mark's click area starts this far down (it ends at 30)
  std::span<const int> columnLeft;  // card i sits in column i % columns, row i / columns
  std::span<const int> rowTop;
  Size cardSize;
  std::span<const Card> cards;  // in the order of the keys 1, 2, ...
  std::span<const CardLine> lines;
  CardLook plain{}, hovered{}, current{};  // the current choice's look wins over the hover
  int cancelResult = 0;
  int failResult = 0;  // the window could not be shown
};

Rect cardRect(const CardPanel& p, int card);
// The card at a panel point, -1 for none.
int cardAt(const CardPanel& p, int x, int y);

// `hover` and `current` are card indices, -1 for none.
void paintCardPanel(const CardPanel& p, int hover, int current, Canvas& c);
// Mouse moves update `hover` (asking for a repaint only when it changes); a left press on a
// card or the close mark, a card's key or Esc ends the panel with its result.
DialogReply cardPanelInput(const CardPanel& p, int& hover, Dialog& d, const DialogInput& in);
// The panel as a dialog; `p` and `hover` outlive it.
Dialog cardPanelDialog(const CardPanel& p, int& hover, int current);

}  // namespace zor
