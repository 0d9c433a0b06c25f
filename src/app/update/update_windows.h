// The online update as the user meets it: the check window while the descriptor is fetched on
// a worker thread, the outcome boxes, the download window, and the start of a downloaded
// version after this program has saved and ended. Both windows return a result, so the main
// window takes no input while either is open and the update cannot be started twice.
#pragma once

#include <string>

#include "ui/dialog.h"
#include "update/check.h"
#include "update/download.h"
#include "update/http.h"
#include "update/sha256.h"

namespace zor {

struct AppState;

constexpr const char* kUpdateCaption = "在线更新";

// The check window: "在线更新", 400 × 150, centred on the screen; the user cannot close it.
constexpr const char* kCheckWindowClass = "ZORCHKCLS";
constexpr const char* kCheckWindowText = "正在检查更新，请稍候…";
constexpr const char* kCheckWindowFailed = "无法创建检查窗口";
constexpr int kCheckText = 2001;
constexpr int kCheckProgress = 2002;  // steps 1..30 and round again while the check runs
constexpr int kCheckTimer = 1;
constexpr unsigned kCheckTimerMs = 100;

// The download window: "在线更新 - 下载新版本", 524 × 340 at the system's default position.
constexpr const char* kDownloadWindowClass = "ZORUPDCLS";
constexpr const char* kDownloadWindowTitle = "在线更新 - 下载新版本";
constexpr const char* kDownloadWindowFailed = "无法创建更新窗口。";
constexpr int kDlCurrentLabel = 2101;
constexpr int kDlCurrentVersion = 2102;
constexpr int kDlLatest = 2103;
constexpr int kDlNoteLabel = 2104;
constexpr int kDlNote = 2105;
constexpr int kDlProgress = 2106;  // 0..100
constexpr int kDlStatus = 2107;
constexpr int kDlDownload = 2108;  // 下载更新
constexpr int kDlClose = 2109;     // 关闭

// The download window's results.
constexpr int kDownloadClosed = 0;
constexpr int kDownloadRunNew = 1;   // the user chose to run the downloaded version
constexpr int kDownloadNoWindow = -1;

// What the update runs on; tests put in their own network, hasher and limits.
struct UpdateServices {
  Transport transport;
  FileHasher hash = fileSha256;
  uint64_t maxBytes = kMaxDownloadBytes;
  unsigned waitMs = kCheckWaitMs;  // how long the result is waited for once the window is gone
};

// The check window over the work area `work` (screen pixels): centred there.
Dialog checkWindowSpec(const Rect& work);

// The download window for an offer, its status line at "正在下载…".
Dialog downloadWindowSpec(const DownloadWindowTexts& texts);
// Shows a download's state in the window: the progress bar, the status line, and both buttons
// disabled while it runs.
void showDownloadState(Dialog& d, const DownloadState& state);

// Runs the check window until the worker has its result (or the window could not be opened:
// "无法创建检查窗口"), then takes the result as finishCheckWorker gives it.
UpdateInfo runCheckWindow(AppState& app, const std::string& descriptorUrl, const UpdateServices& services);

// Runs the download window for `info`; kDownloadRunNew with `target` set when the user chose to
// run the downloaded (or already present and verified) version. "无法创建更新窗口。" in a box
// when the window cannot be opened.
int runDownloadWindow(AppState& app, const UpdateInfo& info, const std::string& localVersion,
                      const UpdateServices& services, std::string& target);

// The whole update from its menu command: the missing-address box, or the check, its outcome
// box and, on Yes, the download window; a version the user chose to run is started after this
// program has closed its window, saved its files and released its lock. Does nothing while a
// window that returns a result is open.
void checkForUpdate(AppState& app, const UpdateServices& services);
void checkForUpdate(AppState& app);

// Ends this program as its close button does and has `path` started afterwards
// (startProgramAfterExit).
void restartInto(AppState& app, const std::string& path);

}  // namespace zor
