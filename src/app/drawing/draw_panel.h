// The drawing toolbar "画线工具" (window class ZORDRAWBAR): a small top-most window, painted
// whole, from which every tool is chosen by category, and which sets the colour, width and line
// style of new drawings and offers 锁定, 隐藏, 全清 and 撤销. It is modeless: the chart keeps
// its input while it is open. Its category and selected tool outlive the window
// (app.win.drawPanel).
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.h"
#include "ui/dialog.h"

namespace zor {

struct AppState;

constexpr int kDrawPanelWidth = 218;

// The elements of the toolbar, by id.
constexpr int kPanelCategory = 100;  // + category 0..9
constexpr int kPanelTool = 200;      // + tool id 1..64
constexpr int kPanelSwatch = 300;    // + palette index 0..15
constexpr int kPanelWidth = 400;     // + width 1..3
constexpr int kPanelStyle = 410;     // + style 0..3
constexpr int kPanelAction = 500;    // + 0 锁定, 1 隐藏, 2 全清, 3 撤销
enum PanelAction { PanelLock = 0, PanelHide = 1, PanelClearAll = 2, PanelUndo = 3 };

struct PanelElement {
  int id = 0;
  Rect rect;  // client pixels, right and bottom exclusive
};

// The client size: 218 wide; max(24 r + 24, 244) + 132 high, r the rows of two tools the
// largest category needs.
Size drawPanelClientSize();
// Every element of the toolbar showing category `cat` in a client area of `client` size.
std::vector<PanelElement> drawPanelLayout(int cat, Size client);
// The element under (x, y), -1 for none.
int drawPanelElementAt(const std::vector<PanelElement>& elements, int x, int y);

// The hint line: "<tool>：点两点" for the toolbar's tool, else "选工具后点图绘制".
std::string drawPanelHint(int tool);

// Where the window opens (screen pixels): 4 right of and 30 below the main window's corner,
// held inside the work area `work` and never at negative coordinates.
Point drawPanelOrigin(Point mainCorner, Size window, const Rect& work);

void paintDrawPanel(const AppState& app, Canvas& c);
// Mouse and keys on the toolbar; the reply repaints it, and the main window is asked to
// repaint after every click.
DialogReply drawPanelInput(AppState& app, const DialogInput& in);
// A click (at the release) on element `id`, or its double click (tools only).
void pressDrawPanelElement(AppState& app, int id, bool doubleClick);

Dialog drawPanelDialog(AppState& app);
// "画线工具栏…": opens the toolbar, or brings it to the front when it is open.
void openDrawPanel(AppState& app);
void closeDrawPanel(AppState& app);
// F9 and Alt+F12: open, or close when open.
void toggleDrawPanel(AppState& app);

}  // namespace zor
