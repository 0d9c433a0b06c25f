// The standard controls of a dialog: created from its fields, read back into them before
// every event, and shown again where an event changed them.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/gdi_canvas_win32.h"
#include "platform/text.h"
#include "ui/dialog_edit.h"
#include "ui/dialog_tree.h"
#include "ui/dialog_update.h"
#include "win32/dialog_window_win32.h"

namespace zor {

namespace {

constexpr int kComboDropHeight = 200;  // room for the open list below a combo box

// The window class name, style and extended style handed to CreateWindowExW for one field;
// createControls adds WS_CHILD, WS_GROUP, WS_VISIBLE and WS_DISABLED itself.
struct ControlClass {
  const wchar_t* name;
  DWORD style;
  DWORD exStyle;
};

DWORD editStyle(const DialogField& f) {
  return (f.readOnly ? ES_READONLY : 0) | (f.digitsOnly ? ES_NUMBER : 0) | (f.masked ? ES_PASSWORD : 0);
}

// A radio that starts its group: arrow keys move within a group, Tab enters it at its start.
bool startsGroup(const Dialog& d, size_t i) {
  const DialogField& f = d.fields[i];
  // Every field other than a radio starts a group, so a run of radios also ends at the first field
  // of another kind.
  if (f.kind != FieldKind::Radio) return true;
  // For Radio(group 1), Radio(group 1), Radio(group 2): the first starts a group because its index
  // is 0, the second does not, and the third does because its group differs.
  return i == 0 || d.fields[i - 1].kind != FieldKind::Radio || d.fields[i - 1].group != f.group;
}

ControlClass controlClass(const Dialog& d, size_t i) {
  const DialogField& f = d.fields[i];
  switch (f.kind) {
    case FieldKind::Label: return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    case FieldKind::Edit:
      // ES_AUTOHSCROLL lets a one-line edit take text wider than its box; the read-only,
      // digits-only and masked bits come from editStyle.
      return {L"EDIT", DWORD(WS_TABSTOP | ES_AUTOHSCROLL | (f.rightAligned ? ES_RIGHT : ES_LEFT)) | editStyle(f), WS_EX_CLIENTEDGE};
    case FieldKind::TextBox:
      // A TextBox is always read-only, whatever the field's readOnly flag says.
      return {L"EDIT", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE};
    case FieldKind::MultiEdit:
      return {L"EDIT",
              DWORD(WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL |
                    ES_AUTOHSCROLL | (f.readOnly ? ES_READONLY : 0)),
              WS_EX_CLIENTEDGE};
    case FieldKind::Button:
      // A painted button is owner-drawn and gets its look from drawButton on WM_DRAWITEM;
      // otherwise isDefault picks the default push button.
      return {L"BUTTON",
              DWORD(WS_TABSTOP | (f.painted ? BS_OWNERDRAW : f.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)), 0};
    case FieldKind::CheckBox: return {L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    // The frame checks radios itself, so that a group is whatever `group` says.
    case FieldKind::Radio: return {L"BUTTON", DWORD(BS_RADIOBUTTON | (startsGroup(d, i) ? WS_TABSTOP : 0)), 0};
    // CBS_DROPDOWNLIST lets the user only pick among the items. No sort style is set here or at
    // 180, so a control's item indexes match the field's items.
    case FieldKind::Combo: return {L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
    // LBS_NOTIFY makes the list send the LBN_SELCHANGE and LBN_DBLCLK notifications the window
    // procedure turns into Select and Activate.
    case FieldKind::List: return {L"LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, WS_EX_CLIENTEDGE};
    case FieldKind::Tree:
      return {WC_TREEVIEWW, WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
              WS_EX_CLIENTEDGE};
    case FieldKind::Progress: return {PROGRESS_CLASSW, 0, 0};
    // The frame moves the position itself (it stops at the range and writes the edit).
    case FieldKind::Spin: return {UPDOWN_CLASSW, UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0};
  }
  // A kind that the switch does not return for becomes a plain static.
  return {L"STATIC", 0, 0};
}

// Fonts are shared per face, height and bold within one createControls call. A failed CreateFontW
// is cached as null, so it is not tried again for that key.
HFONT fontFor(DialogWindow& w, std::map<std::tuple<std::string, int, bool>, HFONT>& made, const Font& f) {
  auto key = std::make_tuple(f.face, f.height, f.bold);
  auto it = made.find(key);
  if (it != made.end()) return it->second;
  // A negative height asks for the character height in pixels.
  HFONT h = CreateFontW(-f.height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                        w.d.gbCharset ? GB2312_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, wideText(f.face).c_str());
  // Only real handles go into the window's list, which deleteControlFonts frees when the window is
  // destroyed.
  if (h) w.fonts.push_back(h);
  made[key] = h;
  return h;
}

std::wstring controlText(HWND h) {
  int n = GetWindowTextLengthW(h);
  // One more character for the terminating NUL that GetWindowTextW writes.
  std::wstring w(size_t(n > 0 ? n : 0) + 1, L'\0');
  int got = GetWindowTextW(h, w.data(), n + 1);
  // The length can be overstated, so the string is cut to what was actually copied.
  w.resize(size_t(got > 0 ? got : 0));
  return w;
}

// Converts each wchar_t to a char16_t, giving the UTF-16 code units that the edit's offsets count.
std::u16string units(const std::wstring& w) { return std::u16string(w.begin(), w.end()); }

bool multiLine(const DialogField& f) { return f.kind == FieldKind::MultiEdit; }

// What the control shows for the field's text.
std::wstring shownText(const DialogField& f) {
  // Fields that hold no text show their label as the caption.
  if (!holdsText(f.kind)) return wideText(f.label);
  // A multi-line edit is given CR LF line breaks; fieldText strips the CR again on the way back.
  return wideText(multiLine(f) ? withCrLf(f.text) : f.text);
}

std::string fieldText(const DialogField& f, const std::wstring& control) {
  std::string s = utf8Text(control);
  return multiLine(f) ? withoutCr(s) : s;
}

// EM_GETSEL gives UTF-16 offsets into the control's text. They are mapped to UTF-8 offsets of the
// field's text, told whether the control's breaks are CR LF.
TextSelection readSelection(HWND c, const DialogField& f, const std::wstring& text) {
  DWORD start = 0, end = 0;
  SendMessageW(c, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  std::u16string u = units(text);
  return TextSelection{utf8OffsetOfUtf16(u, start, multiLine(f)), utf8OffsetOfUtf16(u, end, multiLine(f))};
}

void writeSelection(HWND c, const DialogField& f) {
  // The control's current text is read, so the offsets fit what it holds after any replay or text
  // change.
  std::u16string u = units(controlText(c));
  TextSelection s = selection(f);
  SendMessageW(c, EM_SETSEL, WPARAM(utf16OffsetOfUtf8(u, s.start, multiLine(f))),
               LPARAM(utf16OffsetOfUtf8(u, s.end, multiLine(f))));
}

// Replays the dialog's changes on the control, so that its undo takes each back in one step.
void replayEdits(HWND c, const DialogField& f) {
  // Ops run in order. Each Replace re-reads the text because the previous op changed it;
  // ScrollToCaret is left to writeField.
  for (const EditOp& op : f.editOps) {
    if (op.kind == EditOp::Replace) {
      std::u16string u = units(controlText(c));
      SendMessageW(c, EM_SETSEL, WPARAM(utf16OffsetOfUtf8(u, op.range.start, multiLine(f))),
                   LPARAM(utf16OffsetOfUtf8(u, op.range.end, multiLine(f))));
      std::wstring t = wideText(multiLine(f) ? withCrLf(op.text) : op.text);
      // A wParam of TRUE makes the replacement undoable in the control.
      SendMessageW(c, EM_REPLACESEL, TRUE, LPARAM(t.c_str()));
    } else if (op.kind == EditOp::Undo) {
      SendMessageW(c, EM_UNDO, 0, 0);
    }
  }
}

bool scrollsToCaret(const DialogField& f) {
  for (const EditOp& op : f.editOps)
    if (op.kind == EditOp::ScrollToCaret) return true;
  return false;
}

void fillItems(HWND c, const DialogField& f) {
  bool combo = f.kind == FieldKind::Combo;
  // The list is emptied first, so a refill never keeps old items.
  SendMessageW(c, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  for (const std::string& item : f.items)
    SendMessageW(c, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, LPARAM(wideText(item).c_str()));
}

void fillTree(DialogWindow& w, HWND c, const DialogField& f) {
  // Items are inserted in the field's order. A parent index that is negative, not earlier than the
  // item, or whose insertion failed puts the item at the root.
  TreeView_DeleteAllItems(c);
  std::vector<HTREEITEM>& handles = w.treeItems[f.id];
  handles.assign(f.tree.size(), nullptr);
  for (size_t i = 0; i < f.tree.size(); ++i) {
    const TreeItem& t = f.tree[i];
    std::wstring text = wideText(t.text);
    TVINSERTSTRUCTW ins{};
    // With items A(parent -1), B(parent 0), C(parent 5), A and B nest as given; C goes to the root
    // because 5 is not below its index 2.
    ins.hParent = t.parent >= 0 && size_t(t.parent) < i && handles[size_t(t.parent)] ? handles[size_t(t.parent)] : TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = text.data();
    ins.item.lParam = LPARAM(i);  // the item's index; its payload stays in the field
    // A failed insertion leaves a null handle, which expandTree, selectTreeItem and readTree skip.
    handles[i] = TreeView_InsertItem(c, &ins);
  }
}

void expandTree(DialogWindow& w, HWND c, const DialogField& f) {
  const std::vector<HTREEITEM>& handles = w.treeItems[f.id];
  for (size_t i = 0; i < f.tree.size() && i < handles.size(); ++i)
    if (handles[i] && treeHasChildren(f, int(i))) TreeView_Expand(c, handles[i], f.tree[i].expanded ? TVE_EXPAND : TVE_COLLAPSE);
}

void selectTreeItem(DialogWindow& w, HWND c, const DialogField& f) {
  const std::vector<HTREEITEM>& handles = w.treeItems[f.id];
  // A selected index of -1, or one past the handles, passes null, which clears the tree's
  // selection.
  HTREEITEM h = f.selected >= 0 && size_t(f.selected) < handles.size() ? handles[size_t(f.selected)] : nullptr;
  TreeView_SelectItem(c, h);
}

// The selection comes back through the index stored in each item's lParam; no selection or an
// out-of-range index gives -1.
void readTree(DialogWindow& w, HWND c, DialogField& f) {
  const std::vector<HTREEITEM>& handles = w.treeItems[f.id];
  f.selected = -1;
  if (HTREEITEM sel = TreeView_GetSelection(c)) {
    TVITEMW item{};
    item.mask = TVIF_PARAM;
    item.hItem = sel;
    if (TreeView_GetItem(c, &item) && item.lParam >= 0 && size_t(item.lParam) < f.tree.size()) f.selected = int(item.lParam);
  }
  for (size_t i = 0; i < f.tree.size() && i < handles.size(); ++i)
    if (handles[i] && treeHasChildren(f, int(i)))
      f.tree[i].expanded = (TreeView_GetItemState(c, handles[i], TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// Shows the parts of `f` named by `changes` on its control.
void writeField(DialogWindow& w, HWND c, DialogField& f, unsigned changes) {
  if (changes & ChangeEdits) {
    // The dialog's own changes go through the control's editing, so that its undo takes them
    // back; what the control then holds is the truth.
    TextSelection want = f.sel;
    replayEdits(c, f);
    readBackEdit(f, fieldText(f, controlText(c)), want);
    // ChangeText is dropped so SetWindowTextW does not overwrite what the replay just made, and
    // the selection is written afterwards.
    changes = (changes & ~ChangeText) | ChangeSelection;
  }
  if (changes & ChangeText) {
    SetWindowTextW(c, shownText(f).c_str());
    // After a whole new text the old selection may not fit, so it is written again for every
    // text-holding field.
    if (holdsText(f.kind)) changes |= ChangeSelection;
  }
  switch (f.kind) {
    case FieldKind::Combo:
    case FieldKind::List:
      if (changes & ChangeItems) fillItems(c, f);
      if (changes & ChangeSelected)
        SendMessageW(c, f.kind == FieldKind::Combo ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(f.selected), 0);
      break;
    case FieldKind::Tree:
      if (changes & ChangeTree) fillTree(w, c, f);
      // A refill is always followed by the expansion, since newly inserted items start collapsed;
      // selection follows the fill so the handles exist.
      if (changes & (ChangeTree | ChangeExpansion)) expandTree(w, c, f);
      if (changes & ChangeSelected) selectTreeItem(w, c, f);
      break;
    case FieldKind::CheckBox:
    case FieldKind::Radio:
      if (changes & ChangeChecked) SendMessageW(c, BM_SETCHECK, f.checked ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case FieldKind::Progress:
      if (changes & ChangeRange) SendMessageW(c, PBM_SETRANGE32, WPARAM(f.minValue), LPARAM(f.maxValue));
      // The value is set again after any range change, so the shown position matches the field and
      // not the old range.
      if (changes & (ChangeRange | ChangeValue)) SendMessageW(c, PBM_SETPOS, WPARAM(f.value), 0);
      break;
    case FieldKind::Spin:
      if (changes & ChangeRange) SendMessageW(c, UDM_SETRANGE32, WPARAM(f.minValue), LPARAM(f.maxValue));
      if (changes & (ChangeRange | ChangeValue)) SendMessageW(c, UDM_SETPOS32, 0, LPARAM(f.value));
      break;
    case FieldKind::Edit:
    case FieldKind::MultiEdit:
      if (changes & ChangeReadOnly) SendMessageW(c, EM_SETREADONLY, f.readOnly, 0);
      if (changes & ChangeSelection) writeSelection(c, f);
      // The scroll comes after the selection is written, so it reaches the caret's new place.
      if (scrollsToCaret(f)) SendMessageW(c, EM_SCROLLCARET, 0, 0);
      break;
    default: break;
  }
  // Pending ops are always cleared here, for every kind, whether they were replayed or not.
  f.editOps.clear();
  // The keyboard leaves a field that can no longer take it, rather than being lost with it.
  if ((changes & (ChangeEnabled | ChangeVisible)) && (!f.enabled || !f.visible) && GetFocus() == c) {
    HWND next = GetNextDlgTabItem(w.hwnd, c, FALSE);
    // With no other tab stop, the dialog window itself takes the focus.
    SetFocus(next && next != c ? next : w.hwnd);
  }
  if (changes & ChangeEnabled) EnableWindow(c, f.enabled);
  // SW_SHOWNA shows the control without activating it.
  if (changes & ChangeVisible) ShowWindow(c, f.visible ? SW_SHOWNA : SW_HIDE);
  // Repainting asks for the colours again, so controlColours picks up the new text colour.
  if (changes & ChangeColor) InvalidateRect(c, nullptr, TRUE);
}

// All change bits except ChangeEdits: a new control starts from the field's text instead of
// replaying edits onto it.
constexpr unsigned kEverything = ~0u & ~unsigned(ChangeEdits);

}  // namespace

bool createControls(DialogWindow& w) {
  // The common controls are registered once, by a static made on the first call; the result is not
  // checked.
  static bool commonControls = [] {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES | ICC_PROGRESS_CLASS |
                                             ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)commonControls;
  std::map<std::tuple<std::string, int, bool>, HFONT> made;
  // While writing is above zero, the window procedure ignores WM_COMMAND and WM_NOTIFY from
  // fields, so the controls' own notifications are not taken for user events.
  ++w.writing;
  for (size_t i = 0; i < w.d.fields.size(); ++i) {
    DialogField& f = w.d.fields[i];
    ControlClass cls = controlClass(w.d, i);
    const Rect& r = f.rect;
    // A combo's window height includes its open list: a field 24 high is made 224 high.
    int height = f.kind == FieldKind::Combo ? r.height() + kComboDropHeight : r.height();
    DWORD style = WS_CHILD | cls.style | (startsGroup(w.d, i) ? WS_GROUP : 0) | (f.visible ? WS_VISIBLE : 0) |
                  (f.enabled ? 0 : WS_DISABLED);
    HWND c = CreateWindowExW(cls.exStyle, cls.name, shownText(f).c_str(), style, r.left, r.top, r.width(), height,
                             w.hwnd, reinterpret_cast<HMENU>(INT_PTR(f.id)), w.host.instance(), nullptr);
    if (!c) {
      --w.writing;
      // Controls already made stay; the caller destroys the whole window on false.
      return false;
    }
    // FALSE: no redraw now; the window is still hidden.
    SendMessageW(c, WM_SETFONT, WPARAM(fontFor(w, made, f.font)), FALSE);
    if (holdsText(f.kind)) SendMessageW(c, EM_SETLIMITTEXT, f.maxChars, 0);  // 0: as much as the control holds
    // The text is made with the control, the dialog's earlier edits included.
    writeField(w, c, f, kEverything & ~(ChangeText | ChangeEnabled | ChangeVisible));
  }
  // A spin steps its edit with the arrow keys; the edit may come after it.
  for (const DialogField& f : w.d.fields)
    if (f.kind == FieldKind::Spin && f.buddy)
      if (HWND spin = GetDlgItem(w.hwnd, f.id), buddy = GetDlgItem(w.hwnd, f.buddy); spin && buddy)
        SendMessageW(spin, UDM_SETBUDDY, WPARAM(buddy), 0);
  // Ending the count after the buddy step covers the notifications it may send.
  --w.writing;
  // The shown copy is what writeControls compares against to find the next changes.
  w.shown = w.d.fields;
  return true;
}

// After reading, the shown copy equals the fields, so a following writeControls writes only what
// the event changed.
void readControls(DialogWindow& w) {
  for (DialogField& f : w.d.fields) {
    HWND c = f.id ? GetDlgItem(w.hwnd, f.id) : nullptr;
    if (!c) continue;
    switch (f.kind) {
      case FieldKind::Edit:
      case FieldKind::MultiEdit: {
        std::wstring text = controlText(c);
        readBackEdit(f, fieldText(f, text), readSelection(c, f, text));
        break;
      }
      // A TextBox's text is read back without removing CR.
      case FieldKind::TextBox: f.text = utf8Text(controlText(c)); break;
      case FieldKind::CheckBox:
      case FieldKind::Radio: f.checked = SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED; break;
      // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is picked; LB_GETCURSEL gives LB_ERR,
      // also -1.
      case FieldKind::Combo: f.selected = int(SendMessageW(c, CB_GETCURSEL, 0, 0)); break;
      case FieldKind::List: f.selected = int(SendMessageW(c, LB_GETCURSEL, 0, 0)); break;
      case FieldKind::Tree: readTree(w, c, f); break;
      default: break;
    }
  }
  w.shown = w.d.fields;
}

void writeControls(DialogWindow& w) {
  if (w.shown.size() != w.d.fields.size()) return;  // the fields are fixed when the window is built
  ++w.writing;
  for (size_t i = 0; i < w.d.fields.size(); ++i) {
    DialogField& f = w.d.fields[i];
    HWND c = f.id ? GetDlgItem(w.hwnd, f.id) : nullptr;
    if (!c) continue;
    // The bits of what differs between the last shown copy and the field now.
    unsigned changes = fieldChanges(w.shown[i], f);
    // Changes the control's own editing cannot reach (the dialog set the whole text as well)
    // replace the text instead.
    if ((changes & ChangeEdits) && !replaysOnto(w.shown[i], f)) {
      // Only ScrollToCaret ops are kept, since the whole text replaces the replayed ones but the
      // scroll still applies.
      f.editOps.erase(std::remove_if(f.editOps.begin(), f.editOps.end(),
                                     [](const EditOp& op) { return op.kind != EditOp::ScrollToCaret; }),
                      f.editOps.end());
      changes = (changes & ~ChangeEdits) | ChangeText;
    }
    // Fields with no change are left untouched.
    if (changes) writeField(w, c, f, changes);
  }
  --w.writing;
  w.shown = w.d.fields;
}

void deleteControlFonts(DialogWindow& w) {
  // Frees every font fontFor made for this window; called as the window is destroyed.
  for (HFONT f : w.fonts) DeleteObject(f);
  w.fonts.clear();
}

// Gives the brush and colours for WM_CTLCOLORSTATIC, WM_CTLCOLORBTN and WM_CTLCOLOREDIT; f may be
// null for a control that is no field.
HBRUSH controlColours(DialogWindow& w, HDC dc, HWND control, UINT msg) {
  const DialogField* f = w.d.field(GetDlgCtrlID(control));
  wchar_t cls[16] = {};
  // Sixteen characters are enough for the Edit and Button names compared here; a longer class name
  // is cut and fails the comparison.
  GetClassNameW(control, cls, 16);
  // Edits read like a page, not like the dialog's background (read-only ones ask as statics).
  if (msg == WM_CTLCOLOREDIT || lstrcmpiW(cls, L"Edit") == 0) {
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, f && f->textColor ? toColorRef(*f->textColor) : GetSysColor(COLOR_WINDOWTEXT));
    // The system brush is not owned here and is never deleted.
    return GetSysColorBrush(COLOR_WINDOW);
  }
  // Transparent text keeps labels and boxes on the dialog's background colour.
  SetBkMode(dc, TRANSPARENT);
  SetBkColor(dc, toColorRef(w.d.background));
  SetTextColor(dc, f && f->textColor ? toColorRef(*f->textColor) : GetSysColor(COLOR_WINDOWTEXT));
  // This brush is made in createWindow and deleted with the window unless it is the system's.
  return w.background;
}

// Fills kind, and steps for a spin, and returns true only for the notifications that become field
// changes; everything else goes to the default handling.
bool notifiedChange(DialogWindow& w, const NMHDR& nm, ChangeKind& kind, int& steps) {
  const DialogField* f = w.d.field(int(nm.idFrom));
  if (!f) return false;
  if (f->kind == FieldKind::Tree) {
    // Both the wide and the narrow code of the selection change are taken.
    if (nm.code == TVN_SELCHANGEDW || nm.code == TVN_SELCHANGEDA) {
      kind = ChangeKind::Select;
      return true;
    }
    if (nm.code == UINT(NM_DBLCLK)) {
      kind = ChangeKind::Activate;
      return true;
    }
  }
  if (f->kind == FieldKind::Spin && nm.code == UINT(UDN_DELTAPOS)) {
    kind = ChangeKind::Step;
    // The signed step count of the arrow press; the window procedure then returns TRUE so the spin
    // does not move itself.
    steps = reinterpret_cast<const NMUPDOWN&>(nm).iDelta;
    return true;
  }
  return false;
}

bool isPaintedButton(HWND control) {
  wchar_t cls[16] = {};
  GetClassNameW(control, cls, 16);
  // BS_TYPEMASK isolates the button type, so BS_OWNERDRAW is matched and not just one bit of it.
  return lstrcmpiW(cls, L"Button") == 0 && (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
}

void drawButton(DialogWindow& w, const DRAWITEMSTRUCT& di) {
  const DialogField* f = w.d.field(int(di.CtlID));
  if (!f) return;
  // One font cache is shared by every painted button of every dialog.
  static FontCache fonts;
  int width = di.rcItem.right - di.rcItem.left, height = di.rcItem.bottom - di.rcItem.top;
  // The face is drawn off screen and copied to the item's rectangle in one step.
  DoubleBuffer buffer(di.hDC, width, height);
  {
    // The canvas has its own block, so it is destroyed before the buffer is flushed.
    GdiCanvas canvas(buffer.dc, width, height, fonts, w.hwnd);
    // Pressed, focused and disabled come from the item state bits.
    ButtonFace face{(di.itemState & ODS_SELECTED) != 0, (di.itemState & ODS_FOCUS) != 0,
                    (di.itemState & ODS_DISABLED) != 0};
    paintDialogField(w.d, *f, face, canvas);
  }
  buffer.flush(di.hDC, di.rcItem.left, di.rcItem.top);
}

}  // namespace zor
