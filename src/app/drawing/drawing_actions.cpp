/*
 * Turns mouse presses, moves and releases on the last-painted K-line chart into drawing edits. A
 * press either steps a draft placed with the chosen tool, or grabs an existing drawing so that one
 * anchor, or the whole body, follows the mouse. A grab lives in app.win.grab. The press copies the
 * drawing into before/current and hides the stored one. Each move rebuilds current from before.
 * The release or a lost capture ends the grab through endGrab, which restores visibility and saves
 * current only when the grab is kept and actually moved. The commands act on the instrument the
 * chart shows and send any save message to the status line.
 */
#include "app/drawing/drawing_actions.h"

#include <cmath>

#include "app/app_state.h"
#include "app/drawing/drawing_windows.h"
#include "chart/chart_context.h"
#include "drawing/drawing_paint.h"
#include "drawing/tool_catalogue.h"

namespace zor {

namespace {

// Pointer into the stored list of `code`, or null when no list exists for it, so callers can
// change drawings in place.
DrawingList* mutableList(Drawings& d, const std::string& code) {
  auto it = d.drawings.find(code);
  return it == d.drawings.end() ? nullptr : &it->second;
}

// True only when `index` names an existing drawing of `code`; a missing list, a negative index or
// one past the end all give false, so a stale selection is ignored.
bool validIndex(const Drawings& d, const std::string& code, int index) {
  const DrawingList* l = drawingList(d, code);
  return l && index >= 0 && size_t(index) < l->size();
}

// The code of the instrument the K-line chart painted last shows, when (x, y) lies in its
// chart area; empty otherwise.
std::string paintedCodeAt(const AppState& app, int x, int y) {
  const ChartGeometry& g = app.win.painted.chart;
  // The painted geometry must be valid, the point must lie inside the chart area and the stock
  // index must still be in the market's range; any failure yields the empty code, which callers
  // read as "not on the chart".
  if (!g.valid || !g.chartArea.contains(x, y) || !app.market.valid(g.stockIdx)) return {};
  return app.market.stocks[size_t(g.stockIdx)].code;
}

// Writes pt into anchor k of `o` through pointer tables, so callers can address x1/p1 to x3/p3 by
// number; k is not checked and must be 0, 1 or 2.
void setPoint(DrawingObject& o, int k, DrawingPoint pt) {
  double* xs[3] = {&o.x1, &o.x2, &o.x3};
  double* ps[3] = {&o.p1, &o.p2, &o.p3};
  *xs[k] = pt.x;
  *ps[k] = pt.p;
}

// Reads anchor k the same way; k must lie in 0..2.
DrawingPoint getPoint(const DrawingObject& o, int k) {
  const double xs[3] = {o.x1, o.x2, o.x3};
  const double ps[3] = {o.p1, o.p2, o.p3};
  return DrawingPoint{xs[k], ps[k]};
}

// The point of `o` whose pixel lies within the hit distance of (x, y), the nearest one; -1
// when none does (the press then holds the drawing by its body).
int pointNear(const DrawingObject& o, const DrawingView& v, int x, int y) {
  int best = -1;
  double bestD = kHitDistance;
  // A tool with no points still tests its first anchor, hence the max with 1. Each anchor is
  // turned into pixels by the view. Because bestD starts at kHitDistance, only anchors strictly
  // closer than that count. E.g. two anchors 3 and 5 pixels away, both within the hit distance:
  // the loop ends holding the 3-pixel one.
  for (int k = 0; k < std::max(1, toolPoints(o.type)); ++k) {
    DrawingPoint pt = getPoint(o, k);
    double dx = v.xOf(pt.x) - x, dy = v.yOf(pt.p) - y;
    double dist = std::sqrt(dx * dx + dy * dy);
    if (dist < bestD) {
      bestD = dist;
      best = k;
    }
  }
  return best;
}

// Ends the current grab. The stored drawing gets back the visibility it had before the press,
// which hid it so that only the overlay copy showed. The moved copy is saved only when keep is
// set, the mouse changed it and all its coordinates are finite. The saved copy carries the
// original visibility, not the overlay's forced true. The index is checked again because the list
// may have shrunk since the press.
void endGrab(AppState& app, bool keep) {
  DrawingGrab& g = app.win.grab;
  Drawings& d = app.drawings;
  if (!g.active) return;
  if (DrawingList* l = mutableList(d, g.code); l && g.index >= 0 && size_t(g.index) < l->size()) {
    (*l)[size_t(g.index)].visible = g.before.visible;  // shown again in the picture
    if (keep && g.moved && drawingIsFinite(g.current)) {
      DrawingObject moved = g.current;
      moved.visible = g.before.visible;
      std::string message;
      setDrawing(d, g.code, g.index, moved, message);
      reportDrawingSave(app, message);
    }
  }
  // Reset even when the list or index no longer matches, so the next move finds no active grab.
  g = DrawingGrab{};
}

}  // namespace

int drawingStockIdx(const AppState& app) {
  // Builds the same chart context the chart uses, with trade mode, tab and live stock, so the
  // drawings follow the instrument actually on screen.
  ChartContext ctx(app.market, app.view, app.train, app.replay, app.formulas);
  ctx.tradeMode = app.mode.tradeMode;
  ctx.tradeTab = app.mode.tradeTab;
  ctx.liveStockIdx = app.live.liveStockIdx;
  int idx = chartInstrument(ctx);
  // An index the market does not hold becomes -1.
  return app.market.valid(idx) ? idx : -1;
}

std::string drawingCode(const AppState& app) {
  int idx = drawingStockIdx(app);
  return idx < 0 ? std::string() : app.market.stocks[size_t(idx)].code;
}

DrawingView paintedDrawingView(const AppState& app) {
  const ChartGeometry& g = app.win.painted.chart;
  // Uses only the geometry of the last paint. An invalid geometry, an unusable window or an empty
  // pr gives a default view, which callers reject through usable().
  if (!g.valid || !g.window.usable() || g.pr.empty()) return DrawingView{};
  return g.drawingView();
}

int drawingAt(const AppState& app, int x, int y) {
  // A hidden layer cannot be clicked: the user cannot see what would be grabbed or changed.
  if (app.drawings.drawingsHidden) return -1;
  // Searches only the instrument painted under the point, so the hit matches what the user sees at
  // (x, y).
  std::string code = paintedCodeAt(app, x, y);
  if (code.empty()) return -1;
  DrawingView v = paintedDrawingView(app);
  if (!v.usable()) return -1;
  // Passes the same blind flag that paintDrawingInputLayer gives the overlay.
  return hitTestDrawing(app.drawings, code, v, x, y, trnBlind(app.train));
}

void prepareDrawings(AppState& app) {
  std::string code = drawingCode(app);
  // Drawings are loaded only for the shown code; nothing happens when no instrument is shown.
  if (!code.empty()) ensureDrawingsLoaded(app.drawings, code);
}

void reportDrawingSave(AppState& app, const std::string& message) {
  if (!message.empty()) setStatus(app, message);
}

DrawingMouse drawingLeftDown(AppState& app, int x, int y) {
  DrawingMouse r;
  Drawings& d = app.drawings;
  const std::string code = paintedCodeAt(app, x, y);
  // A press outside the painted chart area is left unhandled, for the chart itself.
  if (code.empty()) return r;
  const DrawingView v = paintedDrawingView(app);
  // With a tool chosen, or a third point awaited, the press goes to the draft; otherwise it tries
  // to grab the drawing under the mouse.
  if (d.tool != 0 || d.draftAwaitP3) {
    r.handled = true;
    std::optional<DrawingPoint> pt = mouseToDrawingPoint(v, x, y);
    if (!pt) return r;  // no room for bars: the press places nothing
    std::string message;
    DraftStep step = pressDrawing(d, code, *pt, message);
    // Started captures the mouse and repaints only the overlay, where the draft is drawn.
    // NeedsText opens the modal text window at once and commits or drops the annotation by its
    // answer. Any other step changed the stored list, so everything is repainted.
    switch (step) {
      case DraftStep::Started:
        r.capture = true;
        r.repaint = DrawingRepaint::Overlay;
        break;
      case DraftStep::NeedsText: {
        std::string text;
        bool confirmed = askDrawingText(app, text);
        commitTextDrawing(d, code, text, confirmed, message);
        r.repaint = DrawingRepaint::All;
        break;
      }
      default:
        r.repaint = DrawingRepaint::All;
        break;
    }
    reportDrawingSave(app, message);
    return r;
  }
  // drawingAt gives -1 when drawings are hidden or nothing is hit; the press then falls through to
  // the chart.
  int index = drawingAt(app, x, y);
  if (index < 0) return r;
  DrawingList& list = *mutableList(d, code);
  DrawingGrab& g = app.win.grab;
  // Cleared first so that no field of an earlier grab survives; before and current both start as
  // the stored drawing.
  g = DrawingGrab{};
  g.active = true;
  g.code = code;
  g.index = index;
  g.before = g.current = list[size_t(index)];
  // point is -1 for a press on the body. from and pressAt keep where the press landed, so each
  // move can be measured from it.
  g.point = pointNear(g.before, v, x, y);
  g.from = *mouseToDrawingPoint(v, x, y);
  g.pressAt = Point{x, y};
  // The picture leaves it out while the overlay paints it under the mouse.
  list[size_t(index)].visible = false;
  r.handled = true;
  r.capture = true;
  r.repaint = DrawingRepaint::All;
  return r;
}

DrawingMouse drawingMouseMove(AppState& app, int x, int y) {
  DrawingMouse r;
  Drawings& d = app.drawings;
  const DrawingView v = paintedDrawingView(app);
  std::optional<DrawingPoint> pt = mouseToDrawingPoint(v, x, y);
  // A draft in progress takes every move; only a move the draft accepts asks for a repaint.
  if (d.draftActive) {
    r.handled = true;
    if (pt && dragDrawing(d, *pt)) r.repaint = DrawingRepaint::Overlay;
    return r;
  }
  DrawingGrab& g = app.win.grab;
  // With neither a draft nor a grab, the move does not belong to the drawings.
  if (!g.active) return r;
  r.handled = true;
  // Still handled outside the bars, but current keeps its last shape.
  if (!pt) return r;
  // current is rebuilt from before on each move, so each move applies one offset to the original
  // drawing, not to the previous move's result.
  g.current = g.before;
  // Back on the exact press pixel the drawing counts as unmoved, so a plain click saves nothing.
  if (x == g.pressAt.x && y == g.pressAt.y) {
    g.moved = false;  // a click on a drawing changes nothing
    r.repaint = DrawingRepaint::Overlay;
    return r;
  }
  // A held anchor jumps to the mouse. A held body shifts every anchor by the mouse's offset from
  // the press. E.g. a press at x=10, p=5.0 and the mouse now at x=13, p=5.5: every anchor moves by
  // +3 in x and +0.5 in p.
  if (g.point >= 0) {
    setPoint(g.current, g.point, *pt);
  } else {
    const double dx = pt->x - g.from.x, dp = pt->p - g.from.p;
    for (int k = 0; k < std::max(1, toolPoints(g.current.type)); ++k) {
      DrawingPoint q = getPoint(g.before, k);
      setPoint(g.current, k, DrawingPoint{q.x + dx, q.p + dp});
    }
  }
  // Compares the whole objects, so a drag that lands back on identical values is not a change.
  g.moved = g.current != g.before;
  r.repaint = DrawingRepaint::Overlay;
  return r;
}

DrawingMouse drawingLeftUp(AppState& app, int x, int y) {
  DrawingMouse r;
  Drawings& d = app.drawings;
  if (d.draftActive) {
    r.handled = true;
    const DrawingView v = paintedDrawingView(app);
    std::optional<DrawingPoint> pt = mouseToDrawingPoint(v, x, y);
    // Outside the bars, the release uses the draft's second anchor as it stands.
    DrawingPoint at = pt ? *pt : DrawingPoint{d.draftDrawing.x2, d.draftDrawing.p2};
    std::string message;
    const std::string code = d.draftCode;  // the release resets the draft with its code
    DraftStep step = releaseDrawing(d, code, at, message);
    reportDrawingSave(app, message);
    // AwaitingThird keeps the draft on the overlay for a third click; the other steps touched the
    // stored list.
    r.repaint = step == DraftStep::AwaitingThird ? DrawingRepaint::Overlay : DrawingRepaint::All;
    return r;
  }
  if (!app.win.grab.active) return r;
  drawingMouseMove(app, x, y);  // the release point counts as the last move
  endGrab(app, true);
  r.handled = true;
  r.repaint = DrawingRepaint::All;
  return r;
}

bool drawingCaptureLost(AppState& app) {
  // Computed before anything is cleared, so the caller learns whether a repaint is due. The grab
  // is dropped without saving.
  bool changed = app.win.grab.active || app.drawings.draftActive;
  endGrab(app, false);
  if (app.drawings.draftActive) discardDraft(app.drawings);
  return changed;
}

bool drawingEscape(AppState& app) {
  // The grab is abandoned first, so a held drawing reappears unchanged; the return value comes
  // only from cancelDrawing.
  endGrab(app, false);
  return cancelDrawing(app.drawings);
}

std::vector<MenuEntry> drawingContextMenu(AppState& app, int x, int y) {
  int index = drawingAt(app, x, y);
  if (index < 0) return {};
  // Recorded as the selection, so the menu's commands act on this drawing. The lock and visibility
  // entries read the drawing's current state to offer the opposite action.
  app.win.selectedDrawing = index;
  const DrawingObject& o = (*drawingList(app.drawings, paintedCodeAt(app, x, y)))[size_t(index)];
  // Ids of the menu commands (app/shell/commands.h) that act on the selected drawing.
  return {
      {"修改属性(Ctrl+D)...", 9131},
      {"", 0},
      {o.locked ? "解除锁定" : "锁定画线", 9140},
      {o.visible ? "隐藏本条" : "显示本条", 9141},
      {"", 0},
      {"删除此画线", 9142},
      {"", 0},
      {"清空本股全部画线", 9120},
  };
}

void paintDrawingInputLayer(const AppState& app, Canvas& c) {
  const DrawingView v = paintedDrawingView(app);
  if (!v.usable()) return;
  const ChartGeometry& g = app.win.painted.chart;
  // Paints only for the instrument of the last paint.
  if (!app.market.valid(g.stockIdx)) return;
  const std::string& code = app.market.stocks[size_t(g.stockIdx)].code;
  const bool blind = trnBlind(app.train);
  paintDrawingOverlay(c, app.drawings, code, v, -1, blind);
  const DrawingGrab& grab = app.win.grab;
  // The held copy is painted only when the grab belongs to this code. It is forced visible
  // whatever its stored flag, and clipped to the view's clip rectangle when that rectangle is not
  // empty.
  if (grab.active && grab.code == code) {
    if (!v.clip.empty()) c.pushClip(v.clip);
    DrawingObject shown = grab.current;
    shown.visible = true;
    paintDrawing(c, shown, v);
    if (!v.clip.empty()) c.popClip();
  }
}

void chooseMenuTool(AppState& app, int toolId) {
  // A tool choice cancels a grab without saving, so the next press goes to the draft.
  endGrab(app, false);
  chooseTool(app.drawings, toolId, ToolPick::Menu);
}

void clearDrawingsCommand(AppState& app) {
  // Acts on the shown instrument, not on the point under the mouse; the training blind flag goes
  // along.
  std::string code = drawingCode(app);
  if (code.empty()) return;
  std::string message;
  clearDrawings(app.drawings, code, trnBlind(app.train), message);
  reportDrawingSave(app, message);
}

void toggleDrawingsHidden(AppState& app) { app.drawings.drawingsHidden = !app.drawings.drawingsHidden; }

void undoDrawingCommand(AppState& app) {
  std::string code = drawingCode(app);
  if (code.empty()) return;
  std::string message;
  undoDrawing(app.drawings, code, message);
  reportDrawingSave(app, message);
}

namespace {

// One template serves the selected-drawing commands: kChange is the list operation, fixed at
// compile time. It runs only when the shown code has a drawing at selectedDrawing, and its save
// message goes to the status line.
template <bool (*kChange)(Drawings&, std::string_view, int, std::string&)>
void changeSelected(AppState& app) {
  std::string code = drawingCode(app);
  if (code.empty() || !validIndex(app.drawings, code, app.win.selectedDrawing)) return;
  std::string message;
  kChange(app.drawings, code, app.win.selectedDrawing, message);
  reportDrawingSave(app, message);
}

}  // namespace

void toggleSelectedDrawingLock(AppState& app) { changeSelected<toggleDrawingLocked>(app); }
void toggleSelectedDrawingVisible(AppState& app) { changeSelected<toggleDrawingVisible>(app); }
void deleteSelectedDrawing(AppState& app) {
  changeSelected<deleteDrawing>(app);
  // The selection is cleared after every delete attempt, so later commands do not act on whatever
  // drawing now holds that index.
  app.win.selectedDrawing = -1;
}

// Clears gameMark on every drawing of every code, including the copies held in the undo stacks, so
// an undo cannot bring back the mark of an earlier game. Then it marks the current drawings of the
// game's instrument when the index is valid.
void markDrawingsForGame(AppState& app, int stockIdx) {
  Drawings& d = app.drawings;
  for (auto& [code, list] : d.drawings)
    for (DrawingObject& o : list) o.gameMark = false;
  for (auto& [code, stack] : d.drawUndo)
    for (DrawingList& copy : stack)
      for (DrawingObject& o : copy) o.gameMark = false;
  if (app.market.valid(stockIdx)) markGameDrawings(d, app.market.stocks[size_t(stockIdx)].code);
}

}  // namespace zor
