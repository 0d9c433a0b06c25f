// The tool-window look: a window without the system's caption or border that paints its own
// title strip with a close box, a one-pixel border, and moves when its strip is dragged. The
// formula windows, the indicator dialogs and the quick order ticket share it; each describes
// its variant here (colours, title, where the close box sits, how far the strip drags) and the
// dialog frame does the rest (ui/dialog.h: `Dialog::toolFrame`).
#pragma once

#include <string>

#include "platform/canvas.h"

namespace zor {

struct ToolFrame {
  std::string title;
  int stripHeight = 22;             // the title strip: the top rows of the client area
  Color strip = rgb(194, 189, 178);
  Color body = rgb(240, 240, 240);  // the client area below the strip, static texts included
  Color border = rgb(0, 0, 0);      // one pixel around the whole client area
  Font titleFont{"宋体", 12, false};
  Color titleColor = rgb(0, 0, 0);
  Point titleAt{8, 4};
  // The close box, measured from the client's right edge: x from width − closeLeft to
  // width − closeRight, y from closeTop to closeBottom. A press inside it cancels the window.
  int closeLeft = 22, closeRight = 4, closeTop = 2, closeBottom = 20;
  bool drawClose = true;  // a black frame with a cross; off: the dialog draws its own mark
  // Presses in the strip left of this x drag the window (0: the whole strip outside the box).
  int dragRight = 0;
};

// The look of the formula windows and the indicator dialogs.
ToolFrame toolWindowFrame(std::string title);

enum class ToolFrameHit { None, Close, Drag };

Rect toolFrameCloseBox(const ToolFrame& f, int width);
// What a press at client point (x, y) of a client area `width` wide does.
ToolFrameHit toolFrameHit(const ToolFrame& f, int width, int x, int y);
// Body, strip, title, close box and border over the whole canvas.
void paintToolFrame(const ToolFrame& f, Canvas& c);

// A drag of the strip in progress: the screen point the window last followed.
struct ToolDrag {
  bool active = false;
  Point last;
};

}  // namespace zor
