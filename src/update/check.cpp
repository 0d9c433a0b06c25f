#include "update/check.h"

#include <condition_variable>
#include <mutex>
#include <system_error>

#include "platform/ui.h"
#include "update/descriptor.h"
#include "update/update_url.h"
#include "update/version.h"

namespace zor {

UpdateInfo runUpdateCheck(const Transport& transport, const std::string& descriptorUrl) {
  UpdateInfo info;
  if (!checkUpdateUrl(descriptorUrl, info.error)) return info;
  std::string text;
  if (!fetchText(transport, addCacheBreaker(descriptorUrl, transport.nowMs()), text, info.error)) return info;
  Descriptor d = parseDescriptor(text);
  if (d.ver.empty() || d.url.empty()) {
    info.error = "version.json 内容不正确（缺少 ver 或 url 字段）";
    return info;
  }
  if (!isValidOfferedVersion(d.ver)) {
    info.error = "version.json 内容不正确（ver 格式错误）";
    return info;
  }
  info.ver = d.ver;
  info.url = resolveDownloadUrl(descriptorUrl, d.url);
  info.sha256 = d.sha256;
  info.note = d.note;
  info.ok = true;
  return info;
}

CheckOutcome checkOutcome(const UpdateInfo& info, const std::string& localVersion) {
  CheckOutcome out;
  out.box.caption = "在线更新";
  if (!info.ok) {
    out.verdict = CheckVerdict::Failed;
    out.box.text = "检查更新失败：\n" + info.error + "\n\n请确认网络可用、更新地址填写正确。";
    out.box.flags = MsgWarning;
  } else if (compareVersions(info.ver, localVersion) <= 0) {
    out.verdict = CheckVerdict::UpToDate;
    out.box.text = "当前已是最新版本。\n\n当前版本：v" + localVersion;
    out.box.flags = MsgInfo;
  } else {
    out.verdict = CheckVerdict::Newer;
    out.box.caption = "在线更新 - 发现新版本";
    out.box.text = "发现新版本 v" + info.ver + "（当前 v" + localVersion + "）\n\n";
    if (!info.note.empty()) out.box.text += "更新说明：\n" + info.note + "\n\n";
    out.box.text +=
        "是否立即下载？\n\n· 下载到本程序所在目录，文件名带版本号\n· 不会结束当前程序，也不会覆盖任何现有文件";
    out.box.flags = MsgQuestion | MsgYesNo;
  }
  return out;
}

UpdateBox missingUpdateUrlBox() { return UpdateBox{missingUpdateUrlMessage(), "在线更新", MsgInfo}; }

// The block lives as long as either side holds it: after a time-out the GUI thread drops its
// reference, and the worker's is the last.
struct CheckHandOff {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;       // the worker stored its result
  bool abandoned = false;  // the GUI thread stopped waiting
  UpdateInfo result;
  std::function<void()> notify;
};

bool startCheckWorker(CheckWorker& worker, std::function<UpdateInfo()> work, std::function<void()> notify) {
  auto block = std::make_shared<CheckHandOff>();
  block->notify = std::move(notify);
  try {
    worker.thread = std::thread([block, work = std::move(work)]() mutable {
      UpdateInfo info = work();
      std::lock_guard<std::mutex> hold(block->lock);
      if (block->abandoned) return;
      block->result = std::move(info);
      block->done = true;
      // Under the lock, so that once the GUI thread has given up no notice can arrive.
      if (block->notify) block->notify();
      block->ended.notify_all();
    });
  } catch (const std::system_error&) {
    // The only way the standard library reports a thread it could not start.
    return false;
  }
  worker.block = std::move(block);
  return true;
}

bool checkWorkerDone(const CheckWorker& worker) {
  if (!worker.block) return true;
  std::lock_guard<std::mutex> hold(worker.block->lock);
  return worker.block->done;
}

UpdateInfo finishCheckWorker(CheckWorker& worker, unsigned waitMs) {
  UpdateInfo info;
  std::shared_ptr<CheckHandOff> block = std::move(worker.block);
  if (!block || !worker.thread.joinable()) {
    info.error = "无法启动检查线程";
    return info;
  }
  bool done;
  {
    std::unique_lock<std::mutex> hold(block->lock);
    done = block->ended.wait_for(hold, std::chrono::milliseconds(waitMs), [&] { return block->done; });
    if (!done) block->abandoned = true;
  }
  if (!done) {
    worker.thread.detach();
    info.error = "等待检查结果超时";
    return info;
  }
  // The worker only returns after storing its result: join, then read.
  worker.thread.join();
  return std::move(block->result);
}

}  // namespace zor
