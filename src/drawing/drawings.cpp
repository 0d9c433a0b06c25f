/*
 * Keeps each instrument's drawing list in memory and on disk, and runs the press, drag and release
 * steps that place a new drawing. Each change of one drawing, and each commit, clear and undo,
 * loads the code's file first, changes the list, then rewrites the file whole. Every path except
 * undo also pushes an undo copy before the change. writableFile refuses a save while a file exists
 * that was never read. The draft lives in Drawings: pressDrawing starts it, dragDrawing moves
 * point 2, releaseDrawing waits for point 3 or commits, and commitDraft moves it into the list and
 * resets it.
 */
#include "drawing/drawings.h"

#include <algorithm>

#include "drawing/drawing_file.h"
#include "drawing/tool_catalogue.h"
#include "platform/file_io.h"
#include "platform/text.h"

namespace zor {

namespace {

// Files beyond this are read only this far: ten thousand drawings take well under 2 MiB.
constexpr uint64_t kMaxDrawingsFileBytes = 16ull << 20;

// The file `code`'s list is written to, when it may be written: not while the file exists but
// could not be read (loadDrawings left the code unloaded), lest the stored drawings be lost.
bool writableFile(const Drawings& d, std::string_view code, std::string& path) {
  // Here `path` is left unset, so saveDrawings names the file as "<code>.txt" in its message.
  if (d.exeDir.empty() || !isDrawingCode(code)) return false;
  const std::string dir = drawingsDirectory(d.exeDir);
  path = joinPath(dir, drawingFileName(dir, code) + ".txt");
  // Writable when the file was read, or when there is no file yet.
  return d.drawingsLoaded.find(code) != d.drawingsLoaded.end() || !fileExists(path);
}

DrawingList& listOf(Drawings& d, std::string_view code) {
  auto it = d.drawings.find(code);
  // Creates an empty list on first use, so drawingList finds it from then on.
  if (it == d.drawings.end()) it = d.drawings.emplace(std::string(code), DrawingList{}).first;
  return it->second;
}

// A placeholder with the raw defaults; startDraft replaces it before any point is placed.
DrawingObject freshDraft(const Drawings& d) {
  DrawingObject o;
  o.color = d.newDrawingColor;
  o.lineWidth = d.newDrawingWidth;
  o.lineStyle = d.newDrawingStyle;
  return o;
}

void resetDraft(Drawings& d) {
  d.draftDrawing = freshDraft(d);
  d.draftActive = false;
  d.draftAwaitP3 = false;
  d.draftCode.clear();
}

// A new drawing of the chosen tool at one point, with the defaults that new drawings take.
DrawingObject startDraft(const Drawings& d, int tool, DrawingPoint pt) {
  DrawingObject o;
  o.type = tool;
  o.x1 = o.x2 = pt.x;
  o.p1 = o.p2 = pt.p;
  o.color = newDrawingColorFor(d, tool);
  o.lineWidth = std::clamp<int32_t>(d.newDrawingWidth, 1, kMaxDrawingWidth);
  o.lineStyle = d.newDrawingStyle >= LineSolid && d.newDrawingStyle <= LineDashDot ? d.newDrawingStyle : LineSolid;
  return o;
}

// One change of one drawing: undo copy, the change, save.
template <class Change>
bool changeDrawing(Drawings& d, std::string_view code, int index, std::string& message, Change change) {
  // Loading first makes the index check run against the stored list, not against an empty one.
  ensureDrawingsLoaded(d, code);
  DrawingList& list = listOf(d, code);
  // An out-of-range index makes no undo copy and no save.
  if (index < 0 || size_t(index) >= list.size()) return false;
  pushDrawingUndo(d, code);
  change(list, size_t(index));
  // A failed save still returns true; the failure reaches only `message`.
  saveDrawings(d, code, message);
  return true;
}

}  // namespace

const DrawingList* drawingList(const Drawings& d, std::string_view code) {
  auto it = d.drawings.find(code);
  return it == d.drawings.end() ? nullptr : &it->second;
}

void loadDrawings(Drawings& d, std::string_view code) {
  if (d.exeDir.empty() || !isDrawingCode(code)) return;
  const std::string dir = drawingsDirectory(d.exeDir);
  const std::string path = joinPath(dir, drawingFileName(dir, code) + ".txt");
  // A missing file marks the code loaded and leaves its list untouched.
  if (!fileExists(path)) {
    d.drawingsLoaded.emplace(code);
    return;
  }
  std::string bytes;
  // A read failure leaves the code unloaded, so saves are refused and the next
  // ensureDrawingsLoaded tries again.
  if (!readFileRange(path, 0, kMaxDrawingsFileBytes, bytes)) return;
  listOf(d, code) = decodeDrawings(bytes);
  // Undo copies from before the read no longer match the list, so they are dropped.
  d.drawUndo[std::string(code)].clear();
  d.drawingsLoaded.emplace(code);
}

void ensureDrawingsLoaded(Drawings& d, std::string_view code) {
  if (d.drawingsLoaded.find(code) == d.drawingsLoaded.end()) loadDrawings(d, code);
}

bool saveDrawings(Drawings& d, std::string_view code, std::string& message) {
  if (code.empty()) return true;
  ensureDrawingsLoaded(d, code);
  std::string path;
  bool saved = writableFile(d, code, path);
  if (saved) {
    createDirectory(drawingsDirectory(d.exeDir));  // a failure shows in the write
    const DrawingList* list = drawingList(d, code);
    saved = writeFileAtomic(path, list ? encodeDrawings(*list) : std::string());
  }
  if (!saved) {
    // The name after the last slash or backslash. Without a separator, npos + 1 wraps to 0 and the
    // whole path is used.
    const std::string file = path.empty() ? std::string(code) + ".txt" : path.substr(path.find_last_of("/\\") + 1);
    message = strPrintf("画线保存失败：无法写入 %s。", file.c_str());
  }
  return saved;
}

void pushDrawingUndo(Drawings& d, std::string_view code) {
  ensureDrawingsLoaded(d, code);
  std::deque<DrawingList>& stack = d.drawUndo[std::string(code)];
  // A copy of the whole list, even an empty one. Past depth 100 the oldest copy goes.
  stack.push_back(listOf(d, code));
  while (stack.size() > kDrawingUndoDepth) stack.pop_front();
}

bool undoDrawing(Drawings& d, std::string_view code, std::string& message) {
  ensureDrawingsLoaded(d, code);
  auto it = d.drawUndo.find(code);
  if (it == d.drawUndo.end() || it->second.empty()) return false;
  listOf(d, code) = std::move(it->second.back());
  it->second.pop_back();
  saveDrawings(d, code, message);
  return true;
}

bool commitDraft(Drawings& d, std::string_view codeIn, std::string& message) {
  // `codeIn` may view d.draftCode, which the reset empties.
  const std::string code(codeIn);
  // The draft is moved out before the reset. A rejected draft is therefore cleared too.
  DrawingObject o = std::move(d.draftDrawing);
  resetDraft(d);
  if (code.empty() || o.type < 1 || o.type > kToolCount || !drawingIsFinite(o)) return false;
  pushDrawingUndo(d, code);
  listOf(d, code).push_back(std::move(o));
  saveDrawings(d, code, message);
  return true;
}

int clearDrawings(Drawings& d, std::string_view code, bool blind, std::string& message) {
  if (code.empty()) return 0;
  // An undo copy is pushed even when nothing ends up removed.
  pushDrawingUndo(d, code);
  DrawingList& list = listOf(d, code);
  const size_t before = list.size();
  // While blind, only the unmarked drawings are erased.
  if (blind)
    std::erase_if(list, [](const DrawingObject& o) { return !o.gameMark; });
  else
    list.clear();
  saveDrawings(d, code, message);
  return int(before - list.size());
}

bool deleteDrawing(Drawings& d, std::string_view code, int index, std::string& message) {
  return changeDrawing(d, code, index, message,
                       [](DrawingList& l, size_t i) { l.erase(l.begin() + std::ptrdiff_t(i)); });
}

bool setDrawing(Drawings& d, std::string_view code, int index, const DrawingObject& o, std::string& message) {
  // Checked before changeDrawing, so an invalid drawing leaves no undo copy.
  if (!drawingIsFinite(o) || o.type < 1 || o.type > kToolCount) return false;
  return changeDrawing(d, code, index, message, [&](DrawingList& l, size_t i) {
    // gameMark is kept from the stored drawing, so the window cannot change it. The text is cut
    // again by drawingText.
    const bool mark = l[i].gameMark;
    l[i] = o;
    l[i].text = drawingText(o.text);
    l[i].gameMark = mark;
  });
}

bool toggleDrawingLocked(Drawings& d, std::string_view code, int index, std::string& message) {
  return changeDrawing(d, code, index, message, [](DrawingList& l, size_t i) { l[i].locked = !l[i].locked; });
}

bool toggleDrawingVisible(Drawings& d, std::string_view code, int index, std::string& message) {
  return changeDrawing(d, code, index, message, [](DrawingList& l, size_t i) { l[i].visible = !l[i].visible; });
}

void markGameDrawings(Drawings& d, std::string_view code) {
  ensureDrawingsLoaded(d, code);
  for (DrawingObject& o : listOf(d, code)) o.gameMark = true;
  auto it = d.drawUndo.find(code);
  if (it == d.drawUndo.end()) return;
  // The undo copies are marked too, so an undo during the game brings back only marked drawings.
  for (DrawingList& copy : it->second)
    for (DrawingObject& o : copy) o.gameMark = true;
}

void chooseTool(Drawings& d, int toolId, ToolPick how) {
  // An unknown id counts as no tool.
  if (!toolInfo(toolId)) toolId = 0;
  if (how == ToolPick::ToolbarDoubleClick)
    d.tool = toolId;
  else
    d.tool = toolId == d.tool ? 0 : toolId;
  // Toolbar picks take the catalogue colour and clear the user's-colour flag; menu picks leave the
  // colour state alone.
  if (how != ToolPick::Menu && d.tool != 0) {
    d.newDrawingColor = toolInfo(d.tool)->color;
    d.newColorIsUsers = false;
  }
  d.toolFromToolbar = how != ToolPick::Menu && d.tool != 0;
  resetDraft(d);
}

void setNewDrawingColor(Drawings& d, int32_t packedColor) {
  // Held to the 24-bit range 0..0xFFFFFF.
  d.newDrawingColor = std::clamp<int32_t>(packedColor, 0, 0xFFFFFF);
  d.newColorIsUsers = true;
}

void setNewDrawingDefaults(Drawings& d, int32_t packedColor, int width, int style) {
  setNewDrawingColor(d, packedColor);
  d.newDrawingWidth = std::clamp(width, 1, kMaxDrawingWidth);
  d.newDrawingStyle = style >= LineSolid && style <= LineDashDot ? style : LineSolid;
}

int32_t newDrawingColorFor(const Drawings& d, int toolId) {
  // The stored colour wins over the tool's creation colour when either flag is set.
  return d.toolFromToolbar || d.newColorIsUsers ? d.newDrawingColor : creationColor(toolId);
}

DraftStep pressDrawing(Drawings& d, std::string_view code, DrawingPoint pt, std::string& message) {
  if (code.empty()) return DraftStep::Ignored;
  // The third click finishes the draft on the same instrument only.
  if (d.draftAwaitP3) {
    if (code != d.draftCode) {
      // The chart shows another instrument than the one the drawing was begun on.
      resetDraft(d);
      return DraftStep::Ignored;
    }
    d.draftDrawing.x3 = pt.x;
    d.draftDrawing.p3 = pt.p;
    commitDraft(d, code, message);
    // The tool is cleared even when commitDraft rejects the drawing.
    d.tool = 0;
    return DraftStep::Committed;
  }
  const int tool = d.tool;
  if (!toolInfo(tool)) return DraftStep::Ignored;
  d.draftDrawing = startDraft(d, tool, pt);
  d.draftCode = std::string(code);
  // Type 60 waits for its text with draftActive false, so drags and releases ignore it.
  if (tool == 60) return DraftStep::NeedsText;
  // Single-point tools are committed on the press itself.
  if (toolPoints(tool) == 1) {
    commitDraft(d, code, message);
    d.tool = 0;
    return DraftStep::Committed;
  }
  d.draftActive = true;
  return DraftStep::Started;
}

bool dragDrawing(Drawings& d, DrawingPoint pt) {
  if (!d.draftActive) return false;
  d.draftDrawing.x2 = pt.x;
  d.draftDrawing.p2 = pt.p;
  return true;
}

DraftStep releaseDrawing(Drawings& d, std::string_view code, DrawingPoint pt, std::string& message) {
  if (!d.draftActive) return DraftStep::Ignored;
  if (code != d.draftCode) {
    resetDraft(d);
    return DraftStep::Ignored;
  }
  dragDrawing(d, pt);
  d.draftActive = false;
  // Three-point tools wait for a further press, which pressDrawing handles.
  if (toolPoints(d.draftDrawing.type) == 3) {
    // Point 3 stays at (0, 0) until its click; the draft is painted so meanwhile.
    d.draftAwaitP3 = true;
    return DraftStep::AwaitingThird;
  }
  commitDraft(d, code, message);
  d.tool = 0;
  return DraftStep::Committed;
}

bool commitTextDrawing(Drawings& d, std::string_view code, std::string_view text, bool confirmed,
                       std::string& message) {
  const std::string cut = drawingText(text);
  bool added = false;
  // The draft must be a type-60 draft on this code, and the text must be confirmed and non-empty
  // after cutting.
  if (confirmed && !cut.empty() && d.draftDrawing.type == 60 && code == d.draftCode) {
    d.draftDrawing.text = cut;
    added = commitDraft(d, code, message);
  }
  resetDraft(d);
  d.tool = 0;
  return added;
}

bool cancelDrawing(Drawings& d) {
  if (!d.draftActive && !d.draftAwaitP3 && d.tool == 0) return false;
  resetDraft(d);
  d.tool = 0;
  return true;
}

void discardDraft(Drawings& d) { resetDraft(d); }

// If both flags were set, 1 would be reported.
int draftState(const Drawings& d) { return d.draftActive ? 1 : d.draftAwaitP3 ? 2 : 0; }

}  // namespace zor
