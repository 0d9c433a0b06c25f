// The update check: the descriptor fetched and read on a worker thread, and what the user is
// told afterwards. The whole flow, as the main window drives it:
//
//   std::string url = descriptorUrlFor(config.updateUrl);
//   if (url.empty()) show missingUpdateUrlBox(), stop;
//   CheckWorker w;
//   bool started = startCheckWorker(w, [url] { return runUpdateCheck(Transport{}, url); },
//                                   [window] { post the window a message; });
//   run the check window until that message arrives (at once when !started);
//   UpdateInfo info = finishCheckWorker(w);
//   CheckOutcome out = checkOutcome(info, localVersion());
//   show out.box; on Yes to a Newer verdict open the download window (download.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "update/http.h"

namespace zor {

// What the check found.
struct UpdateInfo {
  bool ok = false;
  std::string ver;     // the offered version
  std::string url;     // the resolved download address
  std::string sha256;  // as the descriptor wrote it
  std::string note;
  std::string error;   // why the check failed
};

// A message box to show: text, caption and MsgBox flags (platform/ui.h).
struct UpdateBox {
  std::string text;
  std::string caption;
  unsigned flags = 0;
};

// The check itself (the worker's work): the descriptor URL must pass checkUpdateUrl; it is
// fetched with the cache breaker; ver and url must be present ("version.json 内容不正确（缺少
// ver 或 url 字段）") and ver well formed ("version.json 内容不正确（ver 格式错误）"); the url is
// resolved against the descriptor's address. sha256 and the download address are checked when
// the download starts.
UpdateInfo runUpdateCheck(const Transport& transport, const std::string& descriptorUrl);

enum class CheckVerdict { Failed, UpToDate, Newer };

// How the check ended for the user: the box to show and whether it asks to download (Newer:
// Yes opens the download window).
struct CheckOutcome {
  CheckVerdict verdict = CheckVerdict::Failed;
  UpdateBox box;
};
CheckOutcome checkOutcome(const UpdateInfo& info, const std::string& localVersion);

// The box shown instead of a check when no update address is configured.
UpdateBox missingUpdateUrlBox();

// The hand-over between the GUI thread and the check's worker thread. The worker writes only
// into a result block shared with the GUI thread and then calls `notify` (the check window posts
// itself a message; it must not block). The GUI thread takes the result only after the worker
// has ended. If the worker has not ended `waitMs` after the GUI thread asks, the GUI thread gives
// up: the check fails with "等待检查结果超时", the thread is let go, and the block stays with the
// worker, which frees it when it ends; notify is then never called.
constexpr unsigned kCheckWaitMs = 5000;

struct CheckHandOff;  // the shared result block

struct CheckWorker {
  std::shared_ptr<CheckHandOff> block;
  std::thread thread;
};

// Starts the worker thread. False when no thread could be started (nothing runs then).
bool startCheckWorker(CheckWorker& worker, std::function<UpdateInfo()> work, std::function<void()> notify);

// True once the worker has stored its result (the window may close).
bool checkWorkerDone(const CheckWorker& worker);

// The result, read after the worker ended; or the time-out failure ("无法启动检查线程" when it
// never started). The worker object is empty afterwards.
UpdateInfo finishCheckWorker(CheckWorker& worker, unsigned waitMs = kCheckWaitMs);

}  // namespace zor
