// The drawing tools in the main window: which instrument's drawings the chart shows, the mouse
// placing, moving and reshaping drawings on the K-line chart, Esc, the drawing's own context
// menu, the overlay painted with the crosshair, and the commands of the 画图(H) menu and the
// drawing menu.
#pragma once

#include <string>
#include <vector>

#include "drawing/drawing_geometry.h"
#include "platform/canvas.h"
#include "platform/ui.h"

namespace zor {

struct AppState;

// The instrument whose drawings the commands act on: the one the K-line chart shows (the
// game's on the training tabs, the live one in real-time mode), -1 for none.
int drawingStockIdx(const AppState& app);
// Its bare code; empty for none.
std::string drawingCode(const AppState& app);
// The scale of the K-line chart painted last; not usable (K-line chart not shown, or no room
// for bars) means no drawing input and no hit test.
DrawingView paintedDrawingView(const AppState& app);
// The drawing under client point (x, y) on the chart painted last, -1 for none.
int drawingAt(const AppState& app, int x, int y);

// Reads the shown instrument's drawings before a paint reads them.
void prepareDrawings(AppState& app);

// A change's save failure goes to the status line; a success says nothing.
void reportDrawingSave(AppState& app, const std::string& message);

// ---- the mouse on the main window ----

enum class DrawingRepaint { None, Overlay, All };

struct DrawingMouse {
  bool handled = false;  // the event belonged to the drawings: the window does nothing else
  DrawingRepaint repaint = DrawingRepaint::None;
  bool capture = false;  // hold the mouse until the release
};

// A left press: with a tool chosen (or a third point awaited) inside the chart area it places
// a point; without one, a press on a drawing grabs it (by one of its points: that point
// follows the mouse; elsewhere: the whole drawing moves).
DrawingMouse drawingLeftDown(AppState& app, int x, int y);
DrawingMouse drawingMouseMove(AppState& app, int x, int y);
DrawingMouse drawingLeftUp(AppState& app, int x, int y);
// The capture went elsewhere: a grabbed drawing goes back to where it was, a drawing being
// dragged out is dropped. True when something changed.
bool drawingCaptureLost(AppState& app);
// Esc: drops the drawing in progress and the tool. False when there was neither.
bool drawingEscape(AppState& app);

// A right press at (x, y): over a drawing it becomes the selected drawing and its menu is
// returned; empty (the chart's ordinary menu) over nothing.
std::vector<MenuEntry> drawingContextMenu(AppState& app, int x, int y);

// The layer over the picture: the drawing being placed and the drawing held by the mouse.
void paintDrawingInputLayer(const AppState& app, Canvas& c);

// ---- commands ----

// A tool of the 画图(H) menu (choosing the current one again deselects it).
void chooseMenuTool(AppState& app, int toolId);
void clearDrawingsCommand(AppState& app);
void toggleDrawingsHidden(AppState& app);
void undoDrawingCommand(AppState& app);
// The drawing menu's changes of the selected drawing.
void toggleSelectedDrawingLock(AppState& app);
void toggleSelectedDrawingVisible(AppState& app);
void deleteSelectedDrawing(AppState& app);

// A game has started on `stockIdx`: the drawings it has now are marked (hidden while the game
// is blind); marks of earlier games go.
void markDrawingsForGame(AppState& app, int stockIdx);

}  // namespace zor
