/*
 * Draws and drives a card panel described entirely by a CardPanel value, which is only read here.
 * cardRect places each card from its index, and cardAt uses it both for painting and for hit
 * tests, so clicks land where cards are drawn. cardPanelDialog wraps the paint and input functions
 * in lambdas that hold the panel and the caller's hover index by reference. cardPanelInput is the
 * one writer of that index, and the painter reads it on each repaint.
 */
#include "app/dialogs/card_panel.h"

#include "platform/text.h"

namespace zor {

namespace {

constexpr Color kBorder = rgb(148, 154, 168);
constexpr Color kCloseMarkText = rgb(112, 112, 112);
constexpr int kStripHeight = 5;

// A vertical gradient in eight bands.
void gradient(Canvas& c, const Rect& r, Color top, Color bottom) {
  // Pulls one 8-bit channel out of each colour by `shift` and interpolates linearly in integers,
  // e.g. channel 200 to 130 at band 3 of 7 gives 200 + (-70)*3/7 = 170.
  auto mix = [](Color a, Color b, int i, int n, int shift) {
    int x = int(a >> shift & 255), y = int(b >> shift & 255);
    return x + (y - x) * i / n;
  };
  constexpr int kBands = 8;
  for (int i = 0; i < kBands; ++i) {
    // Band edges come from integer division of the full height, so the eight bands meet without
    // gaps even when the height is not a multiple of 8.
    Rect band{r.left, r.top + r.height() * i / kBands, r.right, r.top + r.height() * (i + 1) / kBands};
    // Dividing by kBands - 1 makes the first band exactly `top` and the last exactly `bottom`.
    c.fillRect(band, rgb(mix(top, bottom, i, kBands - 1, 16), mix(top, bottom, i, kBands - 1, 8),
                         mix(top, bottom, i, kBands - 1, 0)));
  }
}

// A 24 by 26 square ending 6 pixels inside the right edge, 4 to 30 pixels from the top.
Rect closeMarkRect(int width) { return Rect{width - 30, 4, width - 6, 30}; }

void paintPanelText(const CardPanel& p, Canvas& c, const PanelText& t) {
  const int w = c.width(), h = c.height();
  c.setFont(Font{p.face, t.height, t.bold});
  // For a fromBottom text both offsets count up from the bottom edge, so `top` is the larger
  // distance: top 40 and bottom 10 span h - 40 to h - 10.
  Rect r = t.fromBottom ? Rect{0, h - t.top, w, h - t.bottom} : Rect{0, t.top, w, t.bottom};
  c.textInRect(r, t.text, t.color, t.align);
}

void paintCard(const CardPanel& p, Canvas& c, int i, const CardLook& look) {
  const Card& card = p.cards[size_t(i)];
  const Rect r = cardRect(p, i);
  const int o = look.outlineWidth;
  if (look.gradient) gradient(c, r, look.fill, look.fillLow);
  else c.fillRect(r, look.fill);
  c.frameRect(r, look.accentOutline ? card.accent : look.outline, o);
  // The strip starts inside the outline width, so a thick outline is not painted over.
  if (look.strip) c.fillRect(Rect{r.left + o, r.top + o, r.right - o, r.top + o + kStripHeight}, card.accent);

  // Slots beyond kCardLinesMax are ignored even if the panel describes more lines.
  for (size_t slot = 0; slot < p.lines.size() && slot < size_t(kCardLinesMax); ++slot) {
    const CardLine& line = p.lines[slot];
    // The key hint numbers from 1 to match cardOfKey, and a null card text counts as empty and
    // leaves the line out.
    const std::string text = line.keyHint ? strPrintf("按 %d 键", i + 1) : std::string(card.texts[slot] ? card.texts[slot] : "");
    if (text.empty()) continue;
    c.setFont(Font{p.face, line.height, line.bold});
    c.textInRect(Rect{r.left, r.top + line.top, r.right - line.rightInset, r.top + line.bottom}, text,
                 line.accent ? card.accent : line.color, line.align);
  }
}

DialogReply choose(Dialog& d, int result) {
  d.result = result;
  return DialogReply{true, false, false};
}

// The card of a key of the main keyboard or the numeric pad, -1 for none.
int cardOfKey(const CardPanel& p, int key) {
  const int n = int(p.cards.size());
  // Each range accepts exactly as many keys as there are cards, and the offset from the range
  // start is the card index.
  if (key >= '1' && key < '1' + n) return key - '1';
  if (key >= 0x61 && key < 0x61 + n) return key - 0x61;
  return -1;
}

}  // namespace

Rect cardRect(const CardPanel& p, int card) {
  const size_t columns = p.columnLeft.size();
  // With three columns, card 4 sits in column 4 % 3 = 1 and row 4 / 3 = 1.
  const int left = p.columnLeft[size_t(card) % columns], top = p.rowTop[size_t(card) / columns];
  return Rect{left, top, left + p.cardSize.cx, top + p.cardSize.cy};
}

int cardAt(const CardPanel& p, int x, int y) {
  // The first card containing the point wins, so overlapping cards resolve to the lower index.
  for (int i = 0; i < int(p.cards.size()); ++i)
    if (cardRect(p, i).contains(x, y)) return i;
  return -1;
}

void paintCardPanel(const CardPanel& p, int hover, int current, Canvas& c) {
  const int w = c.width(), h = c.height();
  // Colours that are equal skip the eight-band gradient and fill plainly.
  if (p.background == p.backgroundLow) c.fillRect(Rect{0, 0, w, h}, p.background);
  else gradient(c, Rect{0, 0, w, h}, p.background, p.backgroundLow);
  c.frameRect(Rect{0, 0, w, h}, kBorder, 1);
  c.setFont(Font{p.face, 18, false});
  c.textInRect(closeMarkRect(w), "×", kCloseMarkText, AlignCenter | AlignVCenter);
  for (const PanelText& t : p.header) paintPanelText(p, c, t);
  for (int i = 0; i < int(p.cards.size()); ++i)
    paintCard(p, c, i, i == current ? p.current : i == hover ? p.hovered : p.plain);
  paintPanelText(p, c, p.footer);
}

DialogReply cardPanelInput(const CardPanel& p, int& hover, Dialog& d, const DialogInput& in) {
  switch (in.kind) {
    case DialogInput::MouseMove:
    case DialogInput::MouseLeave: {
      // Leaving the window clears the hover, so no card stays highlighted.
      const int now = in.kind == DialogInput::MouseMove ? cardAt(p, in.x, in.y) : -1;
      if (now == hover) return {};
      hover = now;
      return DialogReply{false, false, true};
    }
    case DialogInput::LeftDown: {
      const int card = cardAt(p, in.x, in.y);
      // Cards are tested before the close mark, so a card overlapping it takes the click.
      if (card >= 0) return choose(d, p.cards[size_t(card)].result);
      const Rect mark = closeMarkRect(d.size.cx);
      // Only the top of the click area moves with closeClickTop; its sides and bottom stay those
      // of the painted mark.
      if (Rect{mark.left, p.closeClickTop, mark.right, mark.bottom}.contains(in.x, in.y)) return choose(d, d.cancelResult);
      return {};
    }
    case DialogInput::Key: {
      const int card = cardOfKey(p, in.key);
      if (card >= 0) return choose(d, p.cards[size_t(card)].result);
      if (in.key == KeyEscape) return choose(d, d.cancelResult);
      return {};
    }
    default: return {};
  }
}

Dialog cardPanelDialog(const CardPanel& p, int& hover, int current) {
  Dialog d;
  d.className = p.className;
  d.title = p.title;
  d.frame = DialogFrame::Panel;
  d.size = p.size;
  d.systemBackground = false;
  d.background = p.background;
  d.handCursor = true;
  // The panel and the hover index are captured by reference and `current` by value, so the
  // caller's hover variable sees every change the input handler makes.
  d.paint = [&p, &hover, current](const Dialog&, Canvas& c) { paintCardPanel(p, hover, current, c); };
  d.onInput = [&p, &hover](Dialog& dlg, const DialogInput& in, DialogEnv&) { return cardPanelInput(p, hover, dlg, in); };
  d.cancelResult = p.cancelResult;
  d.failResult = p.failResult;
  return d;
}

}  // namespace zor
