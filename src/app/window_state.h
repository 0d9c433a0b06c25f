// The main window's part of the application state: mouse, hover and press state, the command
// message line, and what the last paint measured.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_geometry.h"
#include "drawing/drawing_object.h"
#include "platform/canvas.h"
#include "platform/hit_area.h"
#include "ui/table.h"

namespace zor {

class DialogHost;
struct Dialog;

constexpr size_t kStatusMax = 255;  // statusText, in bytes

constexpr int kMenuBarItems = 7;
constexpr int kCaptionSlots = 3;

// What a paint measured, returned by the painter and kept until the next paint. Clicks, hover
// and the quote-list refresh read it, so that they always refer to what the user sees.
struct LastPainted {
  int clientW = 0, clientH = 0;
  std::vector<HitArea> hitAreas;                     // in painting order; the first hit wins
  std::array<HitArea, kMenuBarItems> menuRects{};    // the menu-bar items
  std::array<HitArea, kCaptionSlots> captionRects{};  // minimise, maximise/restore, close
  // The quote list as painted in list view (empty otherwise): its rectangle, the header whose
  // click sorts by the column under it, the column edges, the first row and the rows a page
  // holds (max(1, (height - 22) / 22); 0 when not shown).
  TableLayout quoteList;
  std::string statusMessage;   // the message the status line showed (statusText or train.status)
  std::vector<HitRef> trainingOverflow;  // the training bar's buttons left out, in bar order
  ChartGeometry chart;         // the K-line chart as painted (crosshair, panel clicks, zoom)
  IntradayGeometry intraday;   // the intraday chart as painted (crosshair)
};

// A drawing held with the left button: grabbed by its body it moves, by one of its points that
// point follows the mouse. While held, the list entry is hidden and the overlay paints
// `current` in its place, so a move repaints only the overlay; the release writes it back.
struct DrawingGrab {
  bool active = false;
  std::string code;        // the instrument whose list holds it
  int index = -1;          // in that list
  int point = -1;          // 0..2: the point dragged; -1 the whole drawing
  DrawingObject before;    // as it was at the press
  DrawingObject current;   // as the mouse has made it
  DrawingPoint from;       // the drawing point of the press
  Point pressAt;           // its pixel: back there, the drawing is as it was
  bool moved = false;
};

// A scroll bar's thumb held by the left button: the bar's kind (None while no thumb is held),
// its track as painted at the press, and how far below the thumb's top the press was, so that
// the thumb keeps that point under the mouse.
struct ThumbGrab {
  HitKind kind = HitKind::None;
  Rect track;
  int offset = 0;  // pixels
};

// The drawing toolbar's own state, kept while its window is closed: the category shown, its
// selected tool (highlighted, and the category it opens on), and the element under the mouse.
struct DrawPanelState {
  bool shown = false;  // the window is open
  int cat = 0;
  int tool = 0;
  int hover = -1;      // element id (see app/drawing/draw_panel.h), -1 none
  int pressed = -1;    // element the left button went down on
  std::shared_ptr<Dialog> window;  // the open window's description, kept alive while open
};

struct WindowState {
  void* mainWnd = nullptr;  // the platform's window handle
  LastPainted painted;
  HitRef hover;    // the press-and-release button under the mouse
  HitRef pressed;  // the press-and-release button held down
  int openMenu = -1;   // menu-bar item whose pop-up is open
  int hoverMenu = -1;  // menu-bar item under the mouse
  std::array<bool, kCaptionSlots> captionHover{};
  std::array<bool, kCaptionSlots> captionPressed{};
  bool maximized = false;
  int mouseX = 0, mouseY = 0;
  bool mouseInside = false;
  bool trackingMouse = false;  // the platform was asked to report the mouse leaving the window
  bool blink = false;
  bool tradePanelClosed = false;
  std::string statusText;  // one-line confirmations and errors of commands
  // Which of statusText and train.status was written last: each write takes the next number,
  // and the training tabs' status line shows the newer one.
  uint64_t messageSerial = 0;
  uint64_t statusTextSerial = 0;
  uint64_t trainStatusSerial = 0;
  // The platform's dialog runner (none in tools and headless tests), and how many windows that
  // return a result are open: while any is, the main window takes no keyboard or mouse input.
  DialogHost* dialogs = nullptr;
  int modalDepth = 0;
  // Which intraday sub panel (0 FS_SUB1, 1 FS_SUB2) the intraday sub-panel picker and the
  // panel commands serve: set by a click on an intraday sub panel's title and by F8.
  int fsSubSlot = 0;
  int screenW = 1280;           // width of the whole display in pixels (quote-list column scale)
  bool inSizeMove = false;      // the user is dragging or sizing the window
  bool placementDirty = false;  // a placement change waits for the end of that drag
  // ---- drawings ----
  int selectedDrawing = -1;  // the drawing last chosen by a right click or Ctrl+D
  DrawingGrab grab;
  ThumbGrab thumbGrab;
  DrawPanelState drawPanel;
  // A program to start once the window is gone, the files are saved and the directory's lock
  // is free (a downloaded update the user chose to run); empty for none.
  std::string launchAtExit;
};

}  // namespace zor
