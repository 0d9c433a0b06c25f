// ui_demo: a test program of the dialog frame, not part of the shipped program. It opens one
// window with a field of every kind, a tool window with the painted strip, close box and
// border, and a small modeless window with a tool caption, so that the end-to-end scenario can
// drive each of them through zorctl and compare pictures of them:
//
//   ZORDEMO       caption, minimise box, top-most, centred on the screen: labels, edits
//                 (masked, digits only, read-only on demand), a spin, radios, a check box, a
//                 combo, a list, a tree, a multi-line edit with its selection, a progress bar
//                 moved by a worker thread, a painted button, a disabled button, the save dialog
//   ZORDEMOTOOL   the tool-window look, centred on its owner, with painted input
//   ZORDEMOFLOAT  modeless, tool caption, top-most: its own timer, refreshed from ZORDEMO's
//
// Every change shows in a label that zorctl reads.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/file_io.h"
#include "platform/text.h"
#include "platform/ui_win32.h"
#include "ui/dialog.h"
#include "ui/dialog_edit.h"
#include "ui/dialog_fields.h"
#include "ui/dialog_tree.h"
#include "ui/dialog_update.h"
#include "win32/dialog_win32.h"

namespace zor {
namespace {

// The main window's ids run upward from 2001 in declaration order, the tool window's from 3001 and
// the floating window's from 4001, so the three ranges do not overlap.
enum DemoField : int {
  kName = 2001, kGreeting, kPassword, kCode, kQty, kQtySpin, kQtyEcho, kDaily, kWeekly, kMonthly, kPeriodEcho,
  kLock, kCombo, kList, kChoice, kTree, kTreeEcho, kSource, kReadSel, kInsert, kSelEcho, kProgress, kStart,
  kProgressEcho, kPainted, kPaintedEcho, kDisabled, kDisabledEcho, kSave, kSaveEcho, kTool, kToolEcho, kFloat,
  kForward, kCloseFloat, kFloatEcho, kNotes, kClose, kOpen,
  kToolNote = 3001, kToolEdit, kToolInput, kToolOk, kToolCancel,
  kTicks = 4001, kOuter,
};

// This one group id ties the three period radios together; changed() asks checkedRadio for the
// checked one within it.
constexpr int kPeriodGroup = 1;
// Each dialog starts its own timer id: main every 250 ms, floating every 200 ms.
constexpr int kMainTimer = 1, kFloatTimer = 7;
// Twenty steps of 40 ms fill the bar in about 0.8 s, at 5% a step.
constexpr int kProgressSteps = 20;
constexpr Rect kPaintArea{12, 86, 348, 150};  // the tool window's painted input area

// Fields in all three windows are built with this font.
const FieldBuilder kFields{Font{"宋体", 12, false}};

// State shared by the three dialogs, their handler lambdas and the worker thread. Lambdas capture
// it by reference, so it must outlive every window and the worker; wWinMain keeps it static for
// that reason.
struct Demo {
  Win32Ui& ui;
  Win32DialogHost& host;
  Dialog main, tool, floating;
  std::thread worker;
  // Set by startProgress and cleared by the worker when its loop ends. A start request made while
  // it is true does nothing.
  std::atomic<bool> working{false};
  // These counters feed the labels: painted-button clicks, main-timer updates of the floating
  // window, and the floating window's own ticks.
  int painted = 0, outerRefreshes = 0, ticks = 0;

  Demo(Win32Ui& u, Win32DialogHost& h) : ui(u), host(h) {}
};

// The reply handlers return after changing label text. It differs from the tool window's input
// reply only in its third flag.
DialogReply refresh() { return DialogReply{false, true, false}; }

// ---- the tool window ----

void paintToolArea(const Dialog& d, Canvas& c) {
  // Fill first, then frame, then text, so each layer is drawn over the one before it.
  c.fillRect(kPaintArea, rgb(255, 255, 255));
  c.frameRect(kPaintArea, rgb(120, 120, 120), 1);
  c.setFont(Font{"宋体", 12, false});
  // The painted area shows the text of the kToolInput label, which onInput keeps set to the last
  // described input.
  c.textInRect(kPaintArea, d.text(kToolInput), rgb(0, 0, 160), AlignCenter | AlignVCenter);
}

std::string describe(const DialogInput& in) {
  switch (in.kind) {
    case DialogInput::LeftDown: return strPrintf("按下 %d,%d", in.x, in.y);
    case DialogInput::LeftDouble: return strPrintf("双击 %d,%d", in.x, in.y);
    case DialogInput::RightDown: return strPrintf("右击 %d,%d", in.x, in.y);
    case DialogInput::Wheel: return strPrintf("滚轮 %d", in.wheel);
    case DialogInput::Char: return "输入 " + in.text;
    // Input kinds not named here describe as empty, and onInput ignores them.
    default: return {};
  }
}

Dialog toolSpec() {
  Dialog d;
  d.className = "ZORDEMOTOOL";
  d.title = "工具窗口";
  d.frame = DialogFrame::Borderless;
  d.placement = DialogPlacement::CentredOnOwner;
  d.size = Size{360, 220};
  d.toolFrame = toolWindowFrame("工具窗口");
  d.systemBackground = false;
  // The body colour comes from the painted frame, so the client area matches the strip and border
  // drawn by toolWindowFrame.
  d.background = d.toolFrame->body;
  d.gbCharset = true;
  d.doubleClicks = true;
  d.fields = {
      kFields.label(fieldRect(12, 32, 336, 18), "在下面的方框里点按、双击、右击、滚动或打字：", kToolNote),
      kFields.edit(kToolEdit, fieldRect(12, 56, 200, 22), "工具窗口的文字"),
      kFields.label(fieldRect(12, 158, 336, 18), "尚无输入", kToolInput),
  };
  kFields.addButtonRow(d.fields, 196, 186, Size{76, 24}, 4,
                       {{kToolOk, "确 定", ButtonRole::Submit, true}, {kToolCancel, "取 消", ButtonRole::Cancel}});
  d.paint = paintToolArea;
  d.onInput = [](Dialog& dlg, const DialogInput& in, DialogEnv&) {
    std::string what = describe(in);
    if (what.empty()) return DialogReply{};
    // Mouse clicks count only inside the painted area; wheel and character input count wherever
    // they arrive.
    if (in.kind == DialogInput::LeftDown || in.kind == DialogInput::LeftDouble || in.kind == DialogInput::RightDown)
      if (!kPaintArea.contains(in.x, in.y)) return DialogReply{};
    dlg.setText(kToolInput, what);
    return DialogReply{false, true, true};
  };
  // Cancel and failure both yield 0, so the kTool command treats any result other than 1 as
  // cancelled.
  d.cancelResult = d.failResult = 0;
  return d;
}

// ---- the floating window ----

Dialog floatingSpec(Demo& demo) {
  Dialog d;
  d.className = "ZORDEMOFLOAT";
  d.title = "浮动窗口";
  d.frame = DialogFrame::Window;
  d.toolCaption = true;
  d.topMost = true;
  d.sizeIsClient = true;
  d.size = Size{240, 90};
  d.placement = DialogPlacement::At;
  // The floating window is placed at a fixed spot given by popupRect, not centred.
  d.popupRect = fieldRect(40, 40, 240, 90);
  d.gbCharset = true;
  d.fields = {
      kFields.label(fieldRect(12, 12, 216, 18), "计时：0", kTicks),
      kFields.label(fieldRect(12, 40, 216, 18), "主窗口刷新：0", kOuter),
  };
  d.onOpen = [](Dialog& dlg, DialogEnv& env) {
    env.host.startTimer(dlg, kFloatTimer, 200);
    return DialogReply{};
  };
  // Each tick bumps the shared counter in Demo, so the count continues across reopenings of the
  // window.
  d.onTimer = [&demo](Dialog& dlg, int, DialogEnv&) {
    dlg.setText(kTicks, strPrintf("计时：%d", ++demo.ticks));
    return refresh();
  };
  // When the floating window ends it writes into the main window, which is still open because the
  // floating window is modeless.
  d.onEnd = [&demo](Dialog&) {
    demo.main.setText(kFloatEcho, "浮动窗口：已关闭");
    demo.host.refresh(demo.main);
  };
  return d;
}

// ---- the main window ----

std::vector<TreeItem> formulaTree() {
  // In each item the second number is the index of the item it hangs under (-1 for the root). MA
  // and EMA sit under item 1, MACD and DMI under item 4. The third number is what selectedPayload
  // reports.
  return {{"技术指标公式", -1, 0, true}, {"均线型", 0, 0, true}, {"MA", 1, 1},  {"EMA", 1, 2},
          {"趋势型", 0, 0, false},       {"MACD", 4, 3},         {"DMI", 4, 4}};
}

// The progress bar filled by a worker thread: it never touches the window, each step goes to
// the GUI thread.
void startProgress(Demo& demo) {
  // exchange returns the previous value, so a second click during a run returns here without
  // starting another worker.
  if (demo.working.exchange(true)) return;
  // A finished worker from an earlier run must be joined before a new thread is assigned, because
  // assigning to a joinable std::thread terminates the program.
  if (demo.worker.joinable()) demo.worker.join();
  // The button stays disabled until the GUI-thread step that reaches 100% enables it again.
  setEnabled(demo.main, kStart, false);
  demo.worker = std::thread([&demo] {
    for (int step = 1; step <= kProgressSteps; ++step) {
      Sleep(40);
      // Example: step 7 gives 7*100/20 = 35.
      int percent = step * 100 / kProgressSteps;
      // percent is captured by value so each posted step keeps its own number; demo is captured by
      // reference, which works because it is static.
      demo.ui.postToGui([&demo, percent] {
        setValue(demo.main, kProgress, percent);
        demo.main.setText(kProgressEcho, strPrintf("进度：%d%%", percent));
        if (percent == 100) setEnabled(demo.main, kStart, true);
        demo.host.refresh(demo.main);
      });
    }
    // working is cleared only after the last step has been posted, so a click arriving before this
    // store is ignored.
    demo.working = false;
  });
}

// The folder and the name of a path: the rest depends on where the demo runs.
std::string lastTwo(const std::string& path) {
  // Example: "C:\data\out\demo.txt" cuts first at the last separator, then searches again before
  // it, leaving "out\demo.txt". With a single separator the second search finds none and the whole
  // path is returned. A leading separator with no other also returns the whole path.
  size_t cut = path.find_last_of("\\/");
  if (cut != std::string::npos && cut > 0) cut = path.find_last_of("\\/", cut - 1);
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Saves the multi-line edit's text, or opens a file and shows its first line.
DialogReply chooseFile(Dialog& d, DialogEnv& env, bool save) {
  FileDialogRequest req;
  req.save = save;
  req.title = save ? "另存为" : "打开";
  req.filters = {{"公式文件 (*.txt)", "*.txt"}, {"所有文件", "*.*"}};
  req.defaultExtension = "txt";
  req.fileName = save ? "演示.txt" : "";
  std::string path;
  // A false return from chooseFile is reported as cancelled.
  if (!env.host.chooseFile(req, path)) {
    d.setText(kSaveEcho, "已取消");
    return refresh();
  }
  if (save) {
    d.setText(kSaveEcho, (writeFileAtomic(path, d.text(kSource)) ? "已保存：" : "保存失败：") + lastTwo(path));
    return refresh();
  }
  std::string text;
  if (!readFile(path, text)) {
    d.setText(kSaveEcho, "无法读取：" + lastTwo(path));
    return refresh();
  }
  // Everything up to the first newline is shown, or the whole text if there is none. In CRLF files
  // the trailing '\r' stays in the shown line.
  d.setText(kSaveEcho, "已打开：" + lastTwo(path) + " 首行：" + text.substr(0, text.find('\n')));
  return refresh();
}

DialogReply command(Demo& demo, Dialog& d, int id, DialogEnv& env) {
  // kSource is always among mainSpec's fields, so the dereference relies on mainSpec having built
  // it.
  DialogField& source = *d.field(kSource);
  switch (id) {
    case kReadSel: {
      TextSelection s = selection(source);
      // The selection bounds are size_t, hence %zu.
      d.setText(kSelEcho, strPrintf("选区：%zu-%zu「%s」", s.start, s.end, selectedText(source).c_str()));
      return refresh();
    }
    case kInsert:
      replaceSelection(source, "MA(CLOSE,5)");
      scrollToSelection(source);
      d.setText(kSelEcho, "已插入 MA(CLOSE,5)");
      // The keyboard goes back to the source box, whose caret stays after the new text.
      return DialogReply{false, true, false, kSource};
    case kStart: startProgress(demo); return refresh();
    case kPainted: d.setText(kPaintedEcho, strPrintf("画出的按钮：%d 次", ++demo.painted)); return refresh();
    case kDisabled: d.setText(kDisabledEcho, "禁用的按钮：被按下了"); return refresh();
    case kSave:
    case kOpen: return chooseFile(d, env, id == kSave);
    case kTool: {
      // The spec is rebuilt on every open so the tool window starts from its initial texts. run
      // returns only after the window closes, and its result is read as confirmed only when it is
      // 1.
      demo.tool = toolSpec();
      int r = env.host.run(demo.tool);
      d.setText(kToolEcho, r == 1 ? "工具窗口：确定（" + demo.tool.text(kToolEdit) + "）" : "工具窗口：取消");
      return refresh();
    }
    case kFloat:
      // Only one floating window exists at a time; its spec is rebuilt only when none is open.
      if (!env.host.isOpen(demo.floating)) {
        demo.floating = floatingSpec(demo);
        d.setText(kFloatEcho, env.host.open(demo.floating) ? "浮动窗口：已打开" : "浮动窗口：无法打开");
      }
      return refresh();
    case kForward:
      d.setText(kFloatEcho, env.host.bringForward(demo.floating) ? "浮动窗口：已前置" : "浮动窗口：未打开");
      return refresh();
    case kCloseFloat:
      // A successful close reaches onEnd, which writes the closed text itself, so only the failure
      // is written here.
      if (!env.host.close(demo.floating)) d.setText(kFloatEcho, "浮动窗口：未打开");
      return refresh();
    default: return {};
  }
}

DialogReply changed(Dialog& d, int id, DialogEnv&) {
  DialogField& f = *d.field(id);
  switch (id) {
    case kName: d.setText(kGreeting, "你好，" + f.text); break;
    case kQtySpin: d.setText(kQtyEcho, strPrintf("数量：%d", f.value)); break;
    case kDaily:
    case kWeekly:
    // The period label copies the text of whichever radio in the group is checked.
    case kMonthly: d.setText(kPeriodEcho, "周期：" + d.text(checkedRadio(d, kPeriodGroup))); break;
    case kLock:
      // Checking the lock makes the name read-only and turns the greeting red; unchecking clears
      // the colour override.
      setReadOnly(d, kName, f.checked);
      setTextColor(d, kGreeting, f.checked ? std::optional<Color>(rgb(190, 0, 0)) : std::nullopt);
      break;
    case kCombo:
      // selected below zero means nothing is selected, and the label is left unchanged.
      if (f.selected >= 0) d.setText(kChoice, "字体：" + f.items[size_t(f.selected)]);
      break;
    case kList:
      if (f.selected >= 0)
        d.setText(kChoice, (d.change.kind == ChangeKind::Activate ? "打开：" : "选择：") + f.items[size_t(f.selected)]);
      break;
    case kTree:
      if (f.selected >= 0)
        d.setText(kTreeEcho, strPrintf("%s：%s (%lld)", d.change.kind == ChangeKind::Activate ? "双击" : "树",
                                       f.tree[size_t(f.selected)].text.c_str(), (long long)selectedPayload(f)));
      break;
    // Ids not handled here return the default reply and no refresh.
    default: return {};
  }
  return refresh();
}

Dialog mainSpec(Demo& demo) {
  const FieldBuilder& b = kFields;
  Dialog d;
  d.className = "ZORDEMO";
  d.title = "界面框架演示";
  d.frame = DialogFrame::Window;
  d.sizeIsClient = true;
  d.size = Size{720, 520};
  d.minimizeBox = true;
  d.topMost = true;
  d.placement = DialogPlacement::CentredOnOwner;
  d.gbCharset = true;
  d.fields = {
      b.label(fieldRect(12, 15, 48, 18), "名称："),
      b.edit(kName, fieldRect(64, 12, 160, 22)),
      b.label(fieldRect(236, 15, 140, 18), "你好", kGreeting),
      b.label(fieldRect(12, 45, 48, 18), "密码："),
      b.edit(kPassword, fieldRect(64, 42, 160, 22), "secret"),
      b.label(fieldRect(236, 45, 48, 18), "代码："),
      b.edit(kCode, fieldRect(288, 42, 80, 22)),
      b.label(fieldRect(12, 75, 48, 18), "数量："),
      b.edit(kQty, fieldRect(64, 72, 60, 22), "0"),
      b.spin(kQtySpin, fieldRect(124, 72, 17, 22), kQty, 0, 10, 0, 2),
      b.label(fieldRect(150, 75, 120, 18), "数量：0", kQtyEcho),
      b.radio(kDaily, kPeriodGroup, fieldRect(12, 102, 60, 20), "日线", true),
      b.radio(kWeekly, kPeriodGroup, fieldRect(76, 102, 60, 20), "周线"),
      b.radio(kMonthly, kPeriodGroup, fieldRect(140, 102, 60, 20), "月线"),
      b.label(fieldRect(210, 105, 160, 18), "周期：日线", kPeriodEcho),
      b.checkBox(kLock, fieldRect(12, 130, 100, 20), "锁定名称"),
      b.combo(kCombo, fieldRect(12, 158, 140, 22), {"宋体", "黑体", "楷体"}, 0),
      b.list(kList, fieldRect(12, 188, 140, 90), {"MA 均线", "MACD 指数平滑", "KDJ 随机指标", "RSI 相对强弱"}),
      b.label(fieldRect(12, 284, 150, 18), "选择：—", kChoice),
      b.tree(kTree, fieldRect(170, 158, 200, 120), formulaTree()),
      b.label(fieldRect(170, 284, 200, 18), "树：—", kTreeEcho),
      b.multiEdit(kSource, fieldRect(390, 12, 318, 150),
                  "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);\nDEA:EMA(DIF,9);\nMACD:(DIF-DEA)*2,COLORSTICK;\n"),
      b.label(fieldRect(390, 198, 318, 18), "选区：—", kSelEcho),
      b.progress(kProgress, fieldRect(390, 224, 318, 16), 0, 100),
      b.button(kStart, fieldRect(390, 246, 96, 24), "开始进度"),
      b.label(fieldRect(492, 250, 216, 18), "进度：0%", kProgressEcho),
      b.button(kPainted, fieldRect(390, 280, 110, 26), "画出的按钮"),
      b.label(fieldRect(508, 284, 200, 18), "画出的按钮：0 次", kPaintedEcho),
      b.button(kDisabled, fieldRect(390, 312, 110, 26), "禁用的按钮"),
      b.label(fieldRect(508, 316, 200, 18), "禁用的按钮：未按下", kDisabledEcho),
      b.button(kSave, fieldRect(390, 346, 96, 24), "另存为…"),
      b.button(kOpen, fieldRect(390, 376, 96, 24), "打开…"),
      b.label(fieldRect(492, 350, 216, 50), "未保存", kSaveEcho),
      b.button(kTool, fieldRect(12, 314, 110, 26), "工具窗口…"),
      b.label(fieldRect(130, 318, 240, 18), "工具窗口：—", kToolEcho),
      b.button(kFloat, fieldRect(12, 346, 110, 26), "浮动窗口"),
      b.button(kForward, fieldRect(130, 346, 110, 26), "前置浮动窗口"),
      b.button(kCloseFloat, fieldRect(248, 346, 120, 26), "关闭浮动窗口"),
      b.label(fieldRect(12, 378, 356, 18), "浮动窗口：未打开", kFloatEcho),
      b.textBox(kNotes, fieldRect(12, 400, 356, 72),
                "这是只读的多行文字。\r\n上面每个控件的变化都写进它旁边的标签，\r\n由端到端测试读取。"),
      b.button(kClose, fieldRect(608, 480, 100, 28), "关闭", ButtonRole::Cancel),
  };
  // This adds the read-selection and insert buttons as a row at y 168, below the source edit and
  // above the selection label.
  kFields.addButtonRow(d.fields, 390, 168, Size{96, 24}, 6, {{kReadSel, "读取选区"}, {kInsert, "插入函数"}});
  // These options are set after the field list is built, by looking fields up by id.
  d.field(kPassword)->masked = true;
  d.field(kCode)->digitsOnly = true;
  d.field(kCode)->maxChars = 6;
  d.field(kQtySpin)->buddyInt = true;
  d.field(kPainted)->painted = true;
  d.field(kDisabled)->enabled = false;
  d.onChange = changed;
  // onCommand needs the Demo, so it goes through a capturing lambda; changed() needs only the
  // dialog.
  d.onCommand = [&demo](Dialog& dlg, int id, DialogEnv& env) { return command(demo, dlg, id, env); };
  d.onOpen = [](Dialog& dlg, DialogEnv& env) {
    env.host.startTimer(dlg, kMainTimer, 250);
    return DialogReply{};
  };
  // Refreshes the floating window from outside its own events.
  d.onTimer = [&demo](Dialog&, int, DialogEnv& env) {
    // The main window's timer updates the floating window only while it is open, and counts each
    // update in a second label.
    if (env.host.isOpen(demo.floating)) {
      demo.floating.setText(kOuter, strPrintf("主窗口刷新：%d", ++demo.outerRefreshes));
      env.host.refresh(demo.floating);
    }
    return DialogReply{};
  };
  return d;
}

}  // namespace
}  // namespace zor

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Static storage keeps ui, host and demo alive for as long as handler lambdas and the worker
  // thread refer to them.
  static zor::Win32Ui ui;
  static zor::Win32DialogHost host(instance, ui);
  static zor::Demo demo(ui, host);
  demo.main = zor::mainSpec(demo);
  // run returns when the main window closes.
  int result = host.run(demo.main);
  // The floating window is closed, then any worker is joined, before the program exits.
  if (host.isOpen(demo.floating)) host.close(demo.floating);
  if (demo.worker.joinable()) demo.worker.join();
  return result;
}
