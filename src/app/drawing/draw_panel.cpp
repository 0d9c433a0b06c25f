/*
 * Lays out, paints and handles input for the modeless drawing toolbar. drawPanelLayout is the only
 * source of geometry: painting and input each recompute it from the category and the client size,
 * and they tell elements apart by id ranges above the kPanel* bases. A press is recorded on
 * button-down and acts through pressDrawPanelElement only if the button is released over the same
 * element; that call changes app.drawings or app.win.drawPanel. The window's Dialog lives in a
 * shared_ptr in app.win.drawPanel, and its onEnd resets shown, hover and pressed whenever the
 * window ends.
 */
#include "app/drawing/draw_panel.h"

#include <algorithm>

#include "app/app_state.h"
#include "app/drawing/drawing_actions.h"
#include "drawing/drawing_properties.h"
#include "drawing/tool_catalogue.h"
#include "platform/text.h"
#include "platform/trace_log.h"

namespace zor {

namespace {

const Font kPanelFont{"宋体", 12, false};
constexpr Color kFace = rgb(240, 240, 240);
constexpr Color kChosen = rgb(0, 120, 215);
constexpr Color kHover = rgb(205, 225, 245);
constexpr Color kShadow = rgb(120, 120, 120);
constexpr Color kLit = rgb(255, 230, 150);
constexpr Color kBlack = rgb(0, 0, 0);
constexpr Color kWhite = rgb(255, 255, 255);

constexpr const char* kWidthLabels[] = {"细", "中", "粗"};
constexpr const char* kStyleLabels[] = {"实", "虚", "点", "—"};
constexpr const char* kActionLabels[] = {"锁定", "隐藏", "全清", "撤销"};

// Two tools per row, rounded up: a category of 5 tools needs (5 + 1) / 2 = 3 rows.
int largestCategoryRows() {
  int rows = 0;
  for (int c = 0; c < kToolCategoryCount; ++c) rows = std::max(rows, int(toolsInCategory(c).size() + 1) / 2);
  return rows;
}

// A face-coloured fill with a one-pixel white top and left edge and a grey bottom and right edge,
// which draws the button as raised.
void raised(Canvas& c, const Rect& r, std::string_view label) {
  c.fillRect(r, kFace);
  c.fillRect(Rect{r.left, r.top, r.right, r.top + 1}, kWhite);
  c.fillRect(Rect{r.left, r.top, r.left + 1, r.bottom}, kWhite);
  c.fillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, kShadow);
  c.fillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, kShadow);
  c.textInRect(r, label, kBlack, AlignCenter | AlignVCenter);
}

void flat(Canvas& c, const Rect& r, std::string_view label, Color fill, Color text) {
  c.fillRect(r, fill);
  c.textInRect(r, label, text, AlignCenter | AlignVCenter);
}

// The label cut with an ellipsis to fit `width` pixels.
std::string fitted(Canvas& c, std::string_view label, int width) {
  if (c.textSize(label).cx <= width) return std::string(label);
  std::string s(label);
  while (!s.empty()) {
    s = cutUtf8(s, s.size() - 1);
    if (c.textSize(s + "…").cx <= width) return s + "…";
  }
  return "…";
}

// A click changed what the chart shows or how the toolbar looks: both repaint.
DialogReply clicked(AppState& app) {
  app.ui->requestRepaint();
  DialogReply r;
  r.repaint = true;
  return r;
}

}  // namespace

// The tool rows end at 24 r + 24, and this height keeps that above the lower section, which starts
// at h - 132. For example, 12 tools give 6 rows and a height of max(168, 244) + 132 = 376; 20
// tools give 10 rows and 264 + 132 = 396.
Size drawPanelClientSize() { return Size{kDrawPanelWidth, std::max(24 * largestCategoryRows() + 24, 244) + 132}; }

// The categories form the left column, 21 px apart, and the tools sit in two columns 75 px apart
// with 24 px rows. Everything below is anchored to the bottom edge: sixteen swatches in two rows
// of eight from h - 128, then widths and styles at h - 94, then actions at h - 72. Width ids start
// at kPanelWidth + 1.
std::vector<PanelElement> drawPanelLayout(int cat, Size client) {
  const int h = client.cy;
  std::vector<PanelElement> e;
  for (int i = 0; i < kToolCategoryCount; ++i) e.push_back({kPanelCategory + i, Rect{2, 24 + 21 * i, 58, 44 + 21 * i}});
  std::span<const ToolInfo> tools = toolsInCategory(cat);
  for (size_t i = 0; i < tools.size(); ++i) {
    int col = int(i % 2), row = int(i / 2);
    e.push_back({kPanelTool + tools[i].id, Rect{62 + 75 * col, 26 + 24 * row, 134 + 75 * col, 48 + 24 * row}});
  }
  for (int j = 0; j < 16; ++j) {
    int x = 4 + 14 * (j % 8), y = h - 128 + 14 * (j / 8);
    e.push_back({kPanelSwatch + j, Rect{x, y, x + 12, y + 12}});
  }
  for (int w = 0; w < 3; ++w) e.push_back({kPanelWidth + w + 1, Rect{4 + 28 * w, h - 94, 30 + 28 * w, h - 76}});
  for (int s = 0; s < 4; ++s) e.push_back({kPanelStyle + s, Rect{94 + 28 * s, h - 94, 120 + 28 * s, h - 76}});
  for (int a = 0; a < 4; ++a) e.push_back({kPanelAction + a, Rect{4 + 45 * a, h - 72, 46 + 45 * a, h - 54}});
  return e;
}

// The first element in layout order whose rect contains the point wins; the rects do not overlap.
int drawPanelElementAt(const std::vector<PanelElement>& elements, int x, int y) {
  for (const PanelElement& e : elements)
    if (e.rect.contains(x, y)) return e.id;
  return -1;
}

std::string drawPanelHint(int tool) {
  const ToolInfo* t = toolInfo(tool);
  if (!t) return "选工具后点图绘制";
  // One point gives 点一下, three give 点三点, and any other count gives 点两点.
  const char* clicks = t->points == 1 ? "点一下" : t->points == 3 ? "点三点" : "点两点";
  return std::string(t->name) + "：" + clicks;
}

// A corner at (100, 50) gives (104, 80). Past the right edge, x becomes work.right - 222, the 218
// px width plus a 4 px margin; past the bottom, the window is lifted to end 4 px above it. Both
// coordinates are then held at 0 or more.
Point drawPanelOrigin(Point corner, Size window, const Rect& work) {
  int x = corner.x + 4, y = corner.y + 30;
  if (x + window.cx > work.right) x = work.right - 222;
  if (y + window.cy > work.bottom) y = work.bottom - window.cy - 4;
  return Point{std::max(0, x), std::max(0, y)};
}

void paintDrawPanel(const AppState& app, Canvas& c) {
  const DrawPanelState& s = app.win.drawPanel;
  const Drawings& d = app.drawings;
  const int w = c.width(), h = c.height();
  c.setFont(kPanelFont);
  c.fillRect(Rect{0, 0, w, h}, kFace);
  c.fillRect(Rect{0, 0, w, 22}, rgb(0, 0, 128));
  c.textInRect(Rect{0, 0, w, 22}, "画线工具", kWhite, AlignCenter | AlignVCenter);
  // The ranges are bounded only from below here, so the tests must run from the highest base,
  // kPanelAction, down to kPanelCategory.
  for (const PanelElement& e : drawPanelLayout(s.cat, Size{w, h})) {
    const Rect& r = e.rect;
    if (e.id >= kPanelAction) {
      int a = e.id - kPanelAction;
      bool lit = (a == PanelLock && d.drawingsLocked) || (a == PanelHide && d.drawingsHidden);
      if (lit)
        flat(c, r, kActionLabels[a], kLit, kBlack);
      else if (s.hover == e.id)
        flat(c, r, kActionLabels[a], kHover, kBlack);
      else
        raised(c, r, kActionLabels[a]);
    } else if (e.id >= kPanelStyle) {
      int st = e.id - kPanelStyle;
      if (st == d.newDrawingStyle)
        flat(c, r, kStyleLabels[st], kChosen, kWhite);
      else
        raised(c, r, kStyleLabels[st]);
    } else if (e.id >= kPanelWidth) {
      int wd = e.id - kPanelWidth;
      // Widths run from 1 to 3, so the label index is one less.
      if (wd == d.newDrawingWidth)
        flat(c, r, kWidthLabels[wd - 1], kChosen, kWhite);
      else
        raised(c, r, kWidthLabels[wd - 1]);
    } else if (e.id >= kPanelSwatch) {
      int32_t colour = drawPalette[size_t(e.id - kPanelSwatch)];
      c.fillRect(r, canvasColor(colour));
      c.frameRect(r, kBlack);
      // The chosen colour gets a second frame 2 px outside the swatch.
      if (colour == d.newDrawingColor) c.frameRect(Rect{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2}, kBlack);
    } else if (e.id >= kPanelTool) {
      const ToolInfo* t = toolInfo(e.id - kPanelTool);
      // 4 px are left spare so the cut label stays clear of the button's edges.
      std::string label = fitted(c, t->name, r.width() - 4);
      if (t->id == s.tool)
        flat(c, r, label, kChosen, kWhite);
      else if (s.hover == e.id)
        flat(c, r, label, kHover, kBlack);
      else
        raised(c, r, label);
    } else {
      int cat = e.id - kPanelCategory;
      if (cat == s.cat)
        flat(c, r, categoryName(cat), kChosen, kWhite);
      else
        raised(c, r, categoryName(cat));
    }
  }
  // A one-pixel separator between the tools and the lower section, which the layout starts 4 px
  // below it.
  c.fillRect(Rect{0, h - 132, w, h - 131}, kShadow);
  c.textInRect(Rect{4, h - 20, w - 4, h - 3}, drawPanelHint(s.tool), rgb(110, 110, 110), AlignLeft | AlignVCenter);
}

void pressDrawPanelElement(AppState& app, int id, bool doubleClick) {
  DrawPanelState& s = app.win.drawPanel;
  Drawings& d = app.drawings;
  // Unlike in painting, each range is bounded on both sides here, so an id outside every range,
  // such as -1 or kPanelWidth itself, does nothing.
  if (id >= kPanelAction && id < kPanelAction + 4) {
    switch (id - kPanelAction) {
      case PanelLock: d.drawingsLocked = !d.drawingsLocked; break;
      case PanelHide: d.drawingsHidden = !d.drawingsHidden; break;
      case PanelClearAll: clearDrawingsCommand(app); break;
      case PanelUndo: undoDrawingCommand(app); break;
    }
  } else if (id >= kPanelStyle && id < kPanelStyle + 4) {
    d.newDrawingStyle = id - kPanelStyle;
  } else if (id > kPanelWidth && id <= kPanelWidth + 3) {
    d.newDrawingWidth = id - kPanelWidth;
  } else if (id >= kPanelSwatch && id < kPanelSwatch + 16) {
    setNewDrawingColor(d, drawPalette[size_t(id - kPanelSwatch)]);
  } else if (id > kPanelTool && id <= kPanelTool + kToolCount) {
    s.tool = id - kPanelTool;
    // A double click is passed to chooseTool as ToolbarDoubleClick; a click at the release is
    // passed as Toolbar.
    chooseTool(d, s.tool, doubleClick ? ToolPick::ToolbarDoubleClick : ToolPick::Toolbar);
  } else if (id >= kPanelCategory && id < kPanelCategory + kToolCategoryCount) {
    // A category shows its tools; no tool stays chosen, so the next chart click is an
    // ordinary click.
    s.cat = id - kPanelCategory;
    s.tool = 0;
    chooseTool(d, 0, ToolPick::Toolbar);
  }
}

DialogReply drawPanelInput(AppState& app, const DialogInput& in) {
  DrawPanelState& s = app.win.drawPanel;
  // The layout is taken from the fixed client size the window was created with, the same size that
  // drawPanelDialog sets.
  const Size client = drawPanelClientSize();
  const std::vector<PanelElement> elements = drawPanelLayout(s.cat, client);
  const int at = drawPanelElementAt(elements, in.x, in.y);
  DialogReply r;
  switch (in.kind) {
    case DialogInput::MouseMove:
    case DialogInput::MouseLeave: {
      // Leaving the window clears the hover, and a repaint is asked for only when the hovered
      // element changes.
      int hover = in.kind == DialogInput::MouseLeave ? -1 : at;
      if (hover != s.hover) {
        s.hover = hover;
        r.repaint = true;
      }
      return r;
    }
    case DialogInput::LeftDown:
      // The pressed element is remembered and the mouse is captured, so the release is reported
      // even if it happens outside the window.
      s.pressed = at;
      r.capture = true;
      return r;
    case DialogInput::LeftUp: {
      // An element acts when the button is released over the one it went down on.
      const int pressed = s.pressed;
      s.pressed = -1;
      r.release = true;
      // Releasing off every element, or over a different one from the press, clears the press and
      // does nothing else.
      if (at < 0 || at != pressed) return r;
      pressDrawPanelElement(app, at, false);
      return DialogReply{false, false, true, 0, false, true};
    }
    case DialogInput::LeftDouble:
      if (at > kPanelTool && at <= kPanelTool + kToolCount) {
        // Chosen without toggling; the release that ends the double click must not toggle it
        // off again, so nothing counts as pressed.
        s.pressed = -1;
        pressDrawPanelElement(app, at, true);
        return clicked(app);
      }
      // The second press of a double click elsewhere counts as a press.
      s.pressed = at;
      r.capture = true;
      return r;
    // Losing the capture drops the press, so a later release cannot act.
    case DialogInput::CaptureLost:
      s.pressed = -1;
      return r;
    case DialogInput::Key:
      // Esc closes the toolbar; onEnd then clears shown, hover and pressed.
      if (in.key == KeyEscape) {
        r.close = true;
        return r;
      }
      return r;
    default:
      return r;
  }
}

Dialog drawPanelDialog(AppState& app) {
  Dialog d;
  d.className = "ZORDRAWBAR";
  d.title = "画线工具";
  d.frame = DialogFrame::Window;
  d.toolCaption = true;
  d.topMost = true;
  d.size = drawPanelClientSize();
  d.sizeIsClient = true;
  d.gbCharset = true;
  d.doubleClicks = true;
  d.systemBackground = false;
  d.background = kFace;
  const Config& cfg = app.config;
  // A maximised main window counts its corner as (0, 0); otherwise the saved window position is
  // used.
  Point corner = app.win.maximized ? Point{0, 0} : Point{cfg.winX, cfg.winY};
  // Without a dialog host, a 1024 by 768 work area stands in for the screen.
  Rect work = app.win.dialogs ? app.win.dialogs->workAreaAt(corner.x, corner.y) : Rect{0, 0, 1024, 768};
  Point at = drawPanelOrigin(corner, d.size, work);
  d.placement = DialogPlacement::At;
  d.popupRect = Rect{at.x, at.y, at.x + d.size.cx, at.y + d.size.cy};
  d.paint = [&app](const Dialog&, Canvas& c) { paintDrawPanel(app, c); };
  d.onInput = [&app](Dialog&, const DialogInput& in, DialogEnv&) {
    DialogReply r = drawPanelInput(app, in);
    // Hover changes repaint only the toolbar; any other repaint also asks the main window to
    // repaint, because a click can change the chart.
    if (r.repaint && in.kind != DialogInput::MouseMove && in.kind != DialogInput::MouseLeave) app.ui->requestRepaint();
    return r;
  };
  // Clearing shown here lets toggleDrawPanel open the toolbar again, however the window was
  // closed.
  d.onEnd = [&app](Dialog&) {
    app.win.drawPanel.shown = false;
    app.win.drawPanel.hover = app.win.drawPanel.pressed = -1;
    app.ui->requestRepaint();
  };
  return d;
}

void openDrawPanel(AppState& app) {
  DrawPanelState& s = app.win.drawPanel;
  DialogHost* host = app.win.dialogs;
  // An open window is only brought forward; a second one is not created.
  if (s.shown && s.window && host && host->isOpen(*s.window)) {
    host->bringForward(*s.window);
    return;
  }
  // The toolbar opens on the category of the tool already chosen; with no valid tool it keeps the
  // last category.
  if (const ToolInfo* t = toolInfo(s.tool)) s.cat = t->category;
  s.window = std::make_shared<Dialog>(drawPanelDialog(app));
  // If the window cannot be opened, the Dialog is dropped and shown stays false.
  if (!host || !host->open(*s.window)) {
    s.window.reset();
    return;
  }
  s.shown = true;
  traceLine("drawPanel shown cat=%d tool=%d", s.cat, s.tool);
}

void closeDrawPanel(AppState& app) {
  DrawPanelState& s = app.win.drawPanel;
  // shown is cleared even without a host; with a host, onEnd also clears it when the window ends.
  if (s.window && app.win.dialogs) app.win.dialogs->close(*s.window);
  s.shown = false;
}

// Decided by shown alone, which onEnd clears when the window ends by any other route.
void toggleDrawPanel(AppState& app) {
  if (app.win.drawPanel.shown)
    closeDrawPanel(app);
  else
    openDrawPanel(app);
}

}  // namespace zor
