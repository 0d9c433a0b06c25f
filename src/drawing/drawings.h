// The `Drawings` part of the application state: every instrument's drawings with their undo
// stacks, the tool chosen for the next drawing and the drawing being placed, and the defaults
// of new drawings.
//
// Lists are keyed by the bare instrument code. An instrument's file is read before its list is
// first read or changed (ensureDrawingsLoaded), so a change never writes over drawings that
// were stored but not yet read. Every change pushes a copy of the list on the undo stack first
// and rewrites the file whole afterwards; a failed write keeps the old file and returns
// "画线保存失败：无法写入 <file>。" for the status line, while the change stays in memory.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_object.h"

namespace zor {

constexpr size_t kDrawingUndoDepth = 100;

using DrawingList = std::vector<DrawingObject>;

struct Drawings {
  std::string exeDir;  // the drawings live in <exeDir>/drawings; nothing is stored without it

  std::map<std::string, DrawingList, std::less<>> drawings;             // code -> list, paint order
  std::map<std::string, std::deque<DrawingList>, std::less<>> drawUndo;  // oldest copy first
  std::set<std::string, std::less<>> drawingsLoaded;                    // codes whose file was read

  int tool = 0;                     // tool of the next drawing, 0 none
  DrawingObject draftDrawing;       // the drawing being placed
  std::string draftCode;            // the instrument it is placed on
  bool draftActive = false;         // point 1 placed, point 2 follows the mouse
  bool draftAwaitP3 = false;        // points 1 and 2 placed, the next click places point 3
  bool drawingsHidden = false;      // the layer is not painted
  bool drawingsLocked = false;      // no drawing can be selected with the mouse

  int32_t newDrawingColor = kDrawingYellow;  // packed
  int32_t newDrawingWidth = 1;
  int32_t newDrawingStyle = LineSolid;
  // Where new drawings take their colour from: newDrawingColor when the tool was picked on the
  // drawing toolbar or the user set that colour last (a swatch, or the defaults window);
  // otherwise the tool's creation colour.
  bool toolFromToolbar = false;
  bool newColorIsUsers = false;
};

// ---- lists and files ----

// `code`'s list, or nullptr when it has none (painting and queries read it this way).
const DrawingList* drawingList(const Drawings& d, std::string_view code);

// Reads `code`'s file into its list, emptying the list and its undo stack. A missing file
// leaves the list as it is. Either way the code counts as loaded, except when its file exists
// but cannot be read: then nothing changes and saves of that list are refused, so the stored
// drawings are not overwritten.
void loadDrawings(Drawings& d, std::string_view code);
// loadDrawings once per code.
void ensureDrawingsLoaded(Drawings& d, std::string_view code);

// Writes `code`'s whole list to its file ("<name>.tmp" first, then replacing the file), creating
// the folder when missing. False with the status-line text in `message` when it could not be
// written; true (and nothing written) for an empty code.
bool saveDrawings(Drawings& d, std::string_view code, std::string& message);

// A copy of the list on the undo stack; the oldest copy goes beyond kDrawingUndoDepth.
void pushDrawingUndo(Drawings& d, std::string_view code);
// Makes the newest copy the list and saves it. False (nothing happens) with an empty stack.
bool undoDrawing(Drawings& d, std::string_view code, std::string& message);

// Appends the draft to `code`'s list (after pushDrawingUndo), saves, and resets the draft. A
// draft with a number that is not finite is dropped instead (false).
bool commitDraft(Drawings& d, std::string_view code, std::string& message);

// The list emptied, except while a blind game runs (`blind`): then the drawings marked at its
// start stay (they are hidden, and the user cannot know of them). Returns how many went.
int clearDrawings(Drawings& d, std::string_view code, bool blind, std::string& message);
// Changes of one drawing by the context menu and the property window; false for an index
// outside the list.
bool deleteDrawing(Drawings& d, std::string_view code, int index, std::string& message);
bool setDrawing(Drawings& d, std::string_view code, int index, const DrawingObject& o, std::string& message);
bool toggleDrawingLocked(Drawings& d, std::string_view code, int index, std::string& message);
bool toggleDrawingVisible(Drawings& d, std::string_view code, int index, std::string& message);

// At the start of a blind game: marks every drawing of the game instrument, in its list and
// in the copies on its undo stack.
void markGameDrawings(Drawings& d, std::string_view code);

// ---- choosing a tool and the new-drawing defaults ----

enum class ToolPick {
  Menu,                // the drawing menu: choosing the current tool again deselects it
  Toolbar,             // a tool button: the same toggle, and the tool's catalogue colour becomes the default
  ToolbarDoubleClick,  // chooses the tool without toggling
};

// Chooses `toolId` (0: none) for the next drawing and resets any drawing in progress.
void chooseTool(Drawings& d, int toolId, ToolPick how);

// The user's own choice of the default colour (a toolbar swatch).
void setNewDrawingColor(Drawings& d, int32_t packedColor);
// 确定 in the defaults window: colour, width 1..3 and style 0..3.
void setNewDrawingDefaults(Drawings& d, int32_t packedColor, int width, int style);

// The colour a new drawing of `toolId` gets now (see toolFromToolbar).
int32_t newDrawingColorFor(const Drawings& d, int toolId);

// ---- placing a drawing ----

enum class DraftStep {
  Ignored,        // no tool, no instrument, or the press belongs to the window
  Started,        // point 1 placed; point 2 follows the mouse until the release
  AwaitingThird,  // points 1 and 2 placed; the next press places point 3
  Committed,      // the drawing was added to the list (and saved, unless `message` says not)
  NeedsText,      // a text annotation: ask for its text, then call commitTextDrawing
};

// A left press at drawing point `pt` on the chart of `code`.
DraftStep pressDrawing(Drawings& d, std::string_view code, DrawingPoint pt, std::string& message);
// A mouse move: point 2 follows while the draft is active; true when the draft changed.
bool dragDrawing(Drawings& d, DrawingPoint pt);
// The left release: places point 2, then waits for point 3 or commits the drawing.
DraftStep releaseDrawing(Drawings& d, std::string_view code, DrawingPoint pt, std::string& message);
// The text window's answer for an annotation started by pressDrawing: a non-empty text (cut to
// 63 bytes) adds the drawing; either way the draft and the tool are cleared. True when added.
bool commitTextDrawing(Drawings& d, std::string_view code, std::string_view text, bool confirmed,
                       std::string& message);
// Esc: discards the draft and clears the tool. True when there was something to cancel.
bool cancelDrawing(Drawings& d);
// Another instrument is shown: the drawing in progress goes, the chosen tool stays.
void discardDraft(Drawings& d);

// 0 no draft, 1 placing point 2, 2 waiting for point 3.
int draftState(const Drawings& d);

}  // namespace zor
