/*
 * Carries out the dialog rules without a window: finding fields by id, reading and setting their
 * texts, and the event paths the platform calls. A Submit press goes through the byte limits, then
 * validate, then apply, and each refusal returns a reply that only sets the focus, so the window
 * stays open. Cancel buttons and close requests share requestDialogClose. changeField does the
 * frame's own part of a change (a radio's group, a spin's step) before onChange, and forces a
 * refresh when that part altered a field. dialogInput lets a tool frame take its close box and
 * drags before onInput sees the input.
 */
#include "ui/dialog.h"

#include <algorithm>
#include <cstdlib>

#include "platform/text.h"
#include "ui/dialog_update.h"

namespace zor {

namespace {

constexpr int kExtentMargin = 12;  // right of and below the outermost field
constexpr int kSmallestOwner = 200;  // an owner smaller than this gives no useful centre
// Used only when both the owner and the work area are narrower or lower than kSmallestOwner.
constexpr Rect kFallbackArea{0, 0, 1024, 768};

// Dialog::text returns a reference, so an unknown id needs an empty string that lives for the
// whole program.
const std::string kNoText;

// pressDialogButton, changeField and canFocus ignore any field that is disabled or hidden.
bool usable(const DialogField& f) { return f.enabled && f.visible; }

// The first edit whose text is longer than its limit, or nullptr.
const DialogField* overLimit(const Dialog& d) {
  // The length is counted in UTF-8 bytes, not characters: four Chinese characters take 12 bytes
  // and break a limit of 10.
  for (const DialogField& f : d.fields)
    if (holdsText(f.kind) && f.limit > 0 && f.text.size() > f.limit) return &f;
  return nullptr;
}

// The steps run in order: limits, then validate, then apply. A refusal at a step skips the later
// ones and keeps the dialog open with the focus on the offending field.
DialogReply submit(Dialog& d, DialogEnv& env) {
  if (const DialogField* f = overLimit(d)) {
    std::string msg = !f->limitMessage.empty() ? f->limitMessage
                                               : strPrintf("输入过长（超过 %zu 字节），请缩短后再试。", f->limit);
    env.ui.messageBox(msg, "提示", MsgInfo);
    DialogReply stay;
    stay.focus = f->id;
    return stay;
  }
  if (d.validate) {
    DialogCheck check = d.validate(d);
    if (!check.ok) {
      env.ui.messageBox(check.message, check.caption, MsgInfo);
      DialogReply stay;
      stay.focus = check.focus;
      return stay;
    }
  }
  // apply decides for itself whether to close. Without apply the dialog closes with result 1.
  if (d.apply) return d.apply(d, env);
  d.result = 1;
  return DialogReply{true, false, false};
}

// The whole number an edit shows, when it shows one.
bool wholeNumber(std::string_view text, long long& out) {
  // At most 18 characters, so strtoll cannot overflow. A lone sign fails. " +42 " gives 42, and "4
  // 2" gives false.
  std::string t(trim(text));
  if (t.empty() || t.size() > 18) return false;
  size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
  if (i == t.size()) return false;
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return false;
  out = std::strtoll(t.c_str(), nullptr, 10);
  return true;
}

// Steps a spin; false when nothing moved (at an end of its range, say).
bool stepSpin(Dialog& d, DialogField& spin, int steps) {
  DialogField* edit = spin.buddy ? d.field(spin.buddy) : nullptr;
  bool writesEdit = edit && spin.buddyInt;
  long long from = spin.value, typed = 0;
  // A number typed into the buddy edit replaces the stored value as the starting point.
  if (writesEdit && wholeNumber(edit->text, typed)) from = typed;
  // Taking min and max keeps a range with minValue above maxValue working.
  long long lo = std::min(spin.minValue, spin.maxValue), hi = std::max(spin.minValue, spin.maxValue);
  from = std::clamp(from, lo, hi);
  // Example: value 95, step 10, one step, range 0..100 gives 100. A further step also gives 100.
  int to = int(std::clamp(from + (long long)steps * spin.step, lo, hi));
  std::string shown = strPrintf("%d", to);
  // A step can count as moved without a change of value, when the edit showed other text (such as
  // "abc", or "150" clamped to 100) and gets rewritten.
  bool moved = to != spin.value || (writesEdit && edit->text != shown);
  spin.value = to;
  // setText also clears the edit's selection, undo and pending edit ops.
  if (writesEdit && edit->text != shown) d.setText(edit->id, shown);
  return moved;
}

// A vertical gradient in eight bands.
void gradient(Canvas& c, const Rect& r, Color top, Color bottom) {
  constexpr int kBands = 8;
  // Each channel is interpolated linearly from band 0 (top) to band 7 (bottom). Example: 252 to
  // 222 at band 3 gives 252 + (-30*3)/7 = 252 - 12 = 240.
  auto mix = [](Color a, Color b, int i, int shift) {
    int x = int(a >> shift & 255), y = int(b >> shift & 255);
    return x + (y - x) * i / (kBands - 1);
  };
  for (int i = 0; i < kBands; ++i) {
    // Integer edges leave no gaps, and the last band ends exactly at r.bottom.
    Rect band{r.left, r.top + r.height() * i / kBands, r.right, r.top + r.height() * (i + 1) / kBands};
    c.fillRect(band, rgb(mix(top, bottom, i, 16), mix(top, bottom, i, 8), mix(top, bottom, i, 0)));
  }
}

}  // namespace

// Id 0 never matches. With duplicate ids the first field wins.
DialogField* Dialog::field(int id) {
  for (DialogField& f : fields)
    if (f.id == id && id != 0) return &f;
  return nullptr;
}

const DialogField* Dialog::field(int id) const { return const_cast<Dialog*>(this)->field(id); }

const std::string& Dialog::text(int id) const {
  const DialogField* f = field(id);
  if (!f) return kNoText;
  return holdsText(f->kind) ? f->text : f->label;
}

void Dialog::setText(int id, std::string_view t) {
  DialogField* f = field(id);
  if (!f) return;
  // For a field that holds no text, the label is what text() reads back.
  if (!holdsText(f->kind)) {
    f->label = std::string(t);
    return;
  }
  f->text = std::string(t);
  f->sel = TextSelection{};
  f->undo = EditUndo{};
  f->editOps.clear();
}

DialogReply pressDialogButton(Dialog& d, int id, DialogEnv& env) {
  const DialogField* f = d.field(id);
  // An unknown id, a field that is not a button, or a disabled or hidden button yields an empty
  // reply.
  if (!f || f->kind != FieldKind::Button || !usable(*f)) return {};
  switch (f->role) {
    case ButtonRole::Submit: return submit(d, env);
    case ButtonRole::Cancel: return requestDialogClose(d, env);
    case ButtonRole::Command: return d.onCommand ? d.onCommand(d, id, env) : DialogReply{};
  }
  return {};
}

DialogReply requestDialogClose(Dialog& d, DialogEnv& env) {
  // onClose replaces the default completely and must set result itself.
  if (d.onClose) return d.onClose(d, env);
  d.result = d.cancelResult;
  return DialogReply{true, false, false};
}

DialogReply changeField(Dialog& d, int id, ChangeKind kind, DialogEnv& env, int steps) {
  DialogField* f = d.field(id);
  if (!f || !usable(*f)) return {};
  bool frameChanged = false;
  // Only radios need the frame's help on Toggle. A check box's new state has already been read
  // back.
  if (kind == ChangeKind::Toggle && f->kind == FieldKind::Radio) {
    setChecked(d, id, true);
    frameChanged = true;
  } else if (kind == ChangeKind::Step) {
    // A step that cannot move returns before onChange, so onChange never sees it.
    if (f->kind != FieldKind::Spin || !stepSpin(d, *f, steps)) return {};
    frameChanged = true;
  }
  // Recorded before onChange so that the handler can read how the field changed.
  d.change = DialogChange{id, kind};
  DialogReply r = d.onChange ? d.onChange(d, id, env) : DialogReply{};
  // The refresh is kept even when onChange does not ask for one, because the frame itself changed
  // fields.
  r.refresh = r.refresh || frameChanged;
  return r;
}

DialogReply dialogInput(Dialog& d, const DialogInput& in, DialogEnv& env) {
  if (d.toolFrame) {
    DialogReply r;
    // Drag deltas use screen points because the client origin moves with the window. Example: last
    // (100,100) and mouse (104,98) give moveBy (4,-2).
    if (d.drag.active) {
      switch (in.kind) {
        case DialogInput::MouseMove:
          r.moveBy = Point{in.screen.x - d.drag.last.x, in.screen.y - d.drag.last.y};
          d.drag.last = in.screen;
          return r;
        case DialogInput::LeftUp:
        case DialogInput::CaptureLost:
          d.drag.active = false;
          // Release is asked for only on LeftUp. On CaptureLost the mouse is already gone.
          r.release = in.kind == DialogInput::LeftUp;
          return r;
        default: break;
      }
    } else if (in.kind == DialogInput::LeftDown || in.kind == DialogInput::LeftDouble) {
      switch (toolFrameHit(*d.toolFrame, d.size.cx, in.x, in.y)) {
        case ToolFrameHit::Close: return requestDialogClose(d, env);
        case ToolFrameHit::Drag:
          d.drag = ToolDrag{true, in.screen};
          r.capture = true;
          return r;
        // A press outside the close box and the strip falls through to onInput.
        case ToolFrameHit::None: break;
      }
    }
  }
  return d.onInput ? d.onInput(d, in, env) : DialogReply{};
}

void paintDialog(const Dialog& d, Canvas& c) {
  // The tool frame is painted first, so that the dialog's paint draws over it.
  if (d.toolFrame) paintToolFrame(*d.toolFrame, c);
  if (d.paint) d.paint(d, c);
}

void paintDialogField(const Dialog& d, const DialogField& f, const ButtonFace& face, Canvas& c) {
  if (d.paintButton)
    d.paintButton(d, f, face, c);
  else
    paintDialogButton(f, face, c);
}

void paintDialogButton(const DialogField& f, const ButtonFace& face, Canvas& c) {
  Rect r{0, 0, c.width(), c.height()};
  Color light = rgb(252, 252, 252), dark = rgb(222, 222, 222);
  // Pressing reverses the gradient, putting the dark end on top.
  if (face.pressed)
    gradient(c, r, dark, light);
  else
    gradient(c, r, light, dark);
  c.frameRect(r, face.focused ? rgb(0, 90, 180) : rgb(142, 142, 142), 1);
  // A disabled button is grey whatever its textColor.
  Color text = face.disabled ? rgb(160, 160, 160) : f.textColor.value_or(rgb(0, 0, 0));
  int shift = face.pressed ? 1 : 0;
  c.setFont(f.font);
  c.textInRect(Rect{r.left + shift, r.top + shift, r.right + shift, r.bottom + shift}, f.label, text,
               AlignCenter | AlignVCenter);
}

bool canFocus(const DialogField& f) {
  if (!usable(f)) return false;
  switch (f.kind) {
    case FieldKind::Label:
    case FieldKind::Progress:
    case FieldKind::Spin: return false;
    // A field with id 0 can never take the focus.
    default: return f.id != 0;
  }
}

int initialFocus(const Dialog& d) {
  // d.focus is used only when it names a field that can take the focus.
  if (const DialogField* f = d.field(d.focus); f && canFocus(*f)) return f->id;
  for (const DialogField& f : d.fields)
    if (canFocus(f)) return f.id;
  return 0;
}

int defaultButton(const Dialog& d) {
  for (const DialogField& f : d.fields)
    if (f.kind == FieldKind::Button && f.isDefault) return f.id;
  return 0;
}

Size fieldsExtent(const Dialog& d) {
  Size s;
  for (const DialogField& f : d.fields) {
    // Example: the farthest field ending at right 300 and bottom 200 gives 312 × 212.
    s.cx = std::max(s.cx, f.rect.right + kExtentMargin);
    s.cy = std::max(s.cy, f.rect.bottom + kExtentMargin);
  }
  return s;
}

Rect centredPanel(Size client, Size panel) {
  // A panel larger than the client area sits at 0 and runs past the client area's right or bottom
  // edge.
  int x = std::max(0, (client.cx - panel.cx) / 2);
  int y = std::max(0, (client.cy - panel.cy) / 2);
  return Rect{x, y, x + panel.cx, y + panel.cy};
}

Rect centredOnOwner(const Rect& owner, Size size, const Rect& work) {
  auto tooSmall = [](const Rect& r) { return r.width() < kSmallestOwner || r.height() < kSmallestOwner; };
  Rect area = owner;
  if (tooSmall(area)) area = work;
  if (tooSmall(area)) area = kFallbackArea;
  int x = area.left + (area.width() - size.cx) / 2;
  int y = area.top + (area.height() - size.cy) / 2;
  // Example: area 0..1024, width 1200: x = -88, then min with -176, then max with 0, giving 0. The
  // lower bound is screen 0, not area.left.
  x = std::max(0, std::min(x, area.right - size.cx));
  y = std::max(0, std::min(y, area.bottom - size.cy));
  return Rect{x, y, x + size.cx, y + size.cy};
}

}  // namespace zor
