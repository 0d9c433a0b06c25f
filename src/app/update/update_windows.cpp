/*
 * Runs the online update as a chain of windows. checkForUpdate finds the descriptor address, runs
 * the check window while a worker fetches the descriptor, shows the outcome box and, on Yes, runs
 * the download window; a version the user chose to run is stored for start at exit before the main
 * window closes. The check window is closed either by the worker's notice posted to the GUI thread
 * or by its timer once the worker is done. The download window's handlers capture the local state
 * by reference, so they are valid only while runDialog runs.
 */
#include "app/update/update_windows.h"

#include <memory>

#include "app/app_state.h"
#include "app/dialogs/run_dialog.h"
#include "platform/trace_log.h"
#include "ui/dialog_fields.h"
#include "ui/dialog_update.h"
#include "update/update_url.h"
#include "update/version.h"

namespace zor {

namespace {

// The program's usual dialog font stands in for the system's default GUI font, which has no
// Chinese glyphs of its own on many systems.
const Font kGuiFont{};

// Uses the version the dialog host reports, falling back to formatLocalVersion(false, 0, 0, 0)
// when there is no host or it reports an empty text.
std::string programVersionOf(AppState& app) {
  std::string v = app.win.dialogs ? app.win.dialogs->programVersion() : std::string();
  return v.empty() ? formatLocalVersion(false, 0, 0, 0) : v;
}

}  // namespace

Dialog checkWindowSpec(const Rect& work) {
  Dialog d;
  d.className = kCheckWindowClass;
  d.title = kUpdateCaption;
  d.frame = DialogFrame::Window;
  d.size = Size{400, 150};
  d.placement = DialogPlacement::At;
  // Centres the window in the work area, for example a work area at left 0 and 1920 wide gives
  // left (1920 - 400) / 2 = 760; right and bottom are then set from left and top.
  d.popupRect = Rect{work.left + (work.width() - 400) / 2, work.top + (work.height() - 150) / 2, 0, 0};
  d.popupRect.right = d.popupRect.left + 400;
  d.popupRect.bottom = d.popupRect.top + 150;
  const FieldBuilder b{kGuiFont};
  d.fields = {
      b.label(fieldRect(22, 18, 340, 22), kCheckWindowText, kCheckText),
      b.progress(kCheckProgress, fieldRect(22, 52, 340, 16), 1, 30, 1),
  };
  // The check ends the window itself; the user waits for it (the network has its time-outs).
  d.onClose = [](Dialog&, DialogEnv&) { return DialogReply{}; };
  return d;
}

Dialog downloadWindowSpec(const DownloadWindowTexts& texts) {
  Dialog d;
  d.className = kDownloadWindowClass;
  d.title = kDownloadWindowTitle;
  d.frame = DialogFrame::Window;
  d.size = Size{524, 340};
  d.placement = DialogPlacement::Default;
  d.cancelResult = kDownloadClosed;
  d.failResult = kDownloadNoWindow;
  const FieldBuilder b{kGuiFont};
  d.fields = {
      b.label(fieldRect(24, 18, 80, 20), "当前版本：", kDlCurrentLabel),
      b.label(fieldRect(104, 18, 380, 20), texts.currentVersion, kDlCurrentVersion),
      b.label(fieldRect(24, 42, 460, 20), texts.latestLine, kDlLatest),
      b.label(fieldRect(24, 70, 80, 20), "更新说明：", kDlNoteLabel),
      b.textBox(kDlNote, fieldRect(24, 92, 460, 96), texts.note),
      b.progress(kDlProgress, fieldRect(24, 200, 460, 20), 0, 100, 0),
      b.label(fieldRect(24, 226, 460, 20), kDownloadStartStatus, kDlStatus),
      b.button(kDlDownload, fieldRect(24, 258, 110, 32), "下载更新"),
      b.button(kDlClose, fieldRect(374, 258, 110, 32), "关闭", ButtonRole::Cancel),
  };
  return d;
}

void showDownloadState(Dialog& d, const DownloadState& state) {
  setValue(d, kDlProgress, state.progress);
  d.setText(kDlStatus, state.status);
  setEnabled(d, kDlDownload, !state.busy);
  setEnabled(d, kDlClose, !state.busy);
}

UpdateInfo runCheckWindow(AppState& app, const std::string& descriptorUrl, const UpdateServices& sv) {
  UpdateInfo failed;
  failed.error = kCheckWindowFailed;
  DialogHost* host = app.win.dialogs;
  if (!host) return failed;

  // The work area that holds the point (0, 0) places the window.
  Dialog d = checkWindowSpec(host->workAreaAt(0, 0));
  CheckWorker worker;
  bool opened = false;
  // The window the worker's notice closes, on the GUI thread; cleared once the window is gone,
  // so that a late notice finds nothing to close.
  auto window = std::make_shared<Dialog*>(&d);
  UiServices* ui = app.ui;
  // The notice runs on the worker's thread and only posts the close to the GUI thread; the close
  // itself reads the shared pointer there.
  auto notify = [ui, host, window] {
    ui->postToGui([host, window] {
      if (*window) host->close(**window);
    });
  };
  Transport transport = sv.transport;
  // opened tells a window that really opened from one that failed, which returns the failure
  // without waiting for the worker.
  d.onOpen = [&](Dialog& dlg, DialogEnv& env) {
    opened = true;
    bool started = startCheckWorker(
        worker, [transport, descriptorUrl] { return runUpdateCheck(transport, descriptorUrl); }, notify);
    // The timer moves the bar and also ends the window should the notice never arrive.
    env.host.startTimer(dlg, kCheckTimer, kCheckTimerMs);
    DialogReply r;
    // Closes at once when the worker could not start or had already finished.
    r.close = !started || checkWorkerDone(worker);
    return r;
  };
  d.onTimer = [&](Dialog& dlg, int, DialogEnv&) {
    const DialogField* bar = dlg.field(kCheckProgress);
    // The bar moves one step per tick and wraps from its maximum back to 1, so 30 is followed by
    // 1.
    setValue(dlg, kCheckProgress, bar && bar->value < bar->maxValue ? bar->value + 1 : 1);
    DialogReply r;
    r.refresh = true;
    r.close = checkWorkerDone(worker);
    return r;
  };
  traceLine("UPDATE check %s", descriptorUrl.c_str());
  runDialog(app, d);
  *window = nullptr;
  if (!opened) return failed;
  return finishCheckWorker(worker, sv.waitMs);
}

int runDownloadWindow(AppState& app, const UpdateInfo& info, const std::string& localVersion,
                      const UpdateServices& sv, std::string& target) {
  Dialog d = downloadWindowSpec(downloadWindowTexts(info, localVersion));
  DownloadState state;
  state.status = kDownloadStartStatus;
  const std::string exeDir = app.config.exeDir;

  // One download from start to its box; runDownload itself ignores a second start while one runs.
  auto download = [&, exeDir](Dialog& dlg, DialogEnv& env) {
    DownloadServices ds;
    ds.transport = sv.transport;
    ds.hash = sv.hash;
    ds.maxBytes = sv.maxBytes;
    // runDownload runs on this thread, so each progress step repaints the window and handles
    // pending messages to keep it responsive.
    ds.onProgress = [&dlg, &env](const DownloadState& s) {
      showDownloadState(dlg, s);
      env.host.updateNow(dlg);
      env.host.processPendingMessages();
    };
    DownloadOutcome out = runDownload(state, info, exeDir, ds);
    DialogReply r;
    r.refresh = true;
    // Nothing has ended yet, so there is no box to show, only a refresh.
    if (out.end == DownloadEnd::None) return r;
    traceLine("UPDATE download end=%d status=%s", int(out.end), state.status.c_str());
    showDownloadState(dlg, state);
    env.host.updateNow(dlg);
    int answer = env.ui.messageBox(out.box.text, out.box.caption, out.box.flags);
    // The window closes with kDownloadRunNew and the target only when the outcome offers a run and
    // the user answered Yes.
    if (out.offerRun && answer == ResultYes) {
      target = out.target;
      dlg.result = kDownloadRunNew;
      r.close = true;
    }
    return r;
  };
  // The download starts as soon as the window opens, and the download button runs it again.
  d.onOpen = download;
  d.onCommand = [&](Dialog& dlg, int id, DialogEnv& env) {
    if (id == kDlDownload) return download(dlg, env);
    return DialogReply{};
  };
  d.onClose = [&](Dialog&, DialogEnv&) {
    DialogReply r;
    // Closing is refused while a download is busy.
    r.close = !state.busy;
    return r;
  };
  int result = runDialog(app, d);
  // kDownloadNoWindow means the window could not be created; closing it normally shows no box.
  if (result == kDownloadNoWindow) app.ui->messageBox(kDownloadWindowFailed, kUpdateCaption, MsgWarning);
  return result;
}

void restartInto(AppState& app, const std::string& path) {
  // The path is started only after the program has ended through the close-button path.
  app.win.launchAtExit = path;
  app.ui->closeMainWindow();
}

void checkForUpdate(AppState& app, const UpdateServices& sv) {
  if (mainInputBlocked(app.win)) return;
  const std::string url = descriptorUrlFor(app.config.updateUrl);
  if (url.empty()) {
    UpdateBox box = missingUpdateUrlBox();
    app.ui->messageBox(box.text, box.caption, box.flags);
    return;
  }
  UpdateInfo info = runCheckWindow(app, url, sv);
  const std::string local = programVersionOf(app);
  CheckOutcome out = checkOutcome(info, local);
  traceLine("UPDATE check ok=%d ver=%s local=%s error=%s", info.ok ? 1 : 0, info.ver.c_str(), local.c_str(),
            info.error.c_str());
  int answer = app.ui->messageBox(out.box.text, out.box.caption, out.box.flags);
  // Anything but a newer version accepted with Yes ends the update here.
  if (out.verdict != CheckVerdict::Newer || answer != ResultYes) return;
  std::string target;
  if (runDownloadWindow(app, info, local, sv, target) == kDownloadRunNew) restartInto(app, target);
}

void checkForUpdate(AppState& app) { checkForUpdate(app, UpdateServices{}); }

}  // namespace zor
