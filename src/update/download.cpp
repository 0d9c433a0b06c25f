/*
 * Downloads an offered version into the program's directory. It checks the address, the version
 * and the checksum, and keeps an existing file whose digest matches. Otherwise it streams the body
 * into a ".part" file, verifies its SHA-256 and renames it to the versioned name. Progress is
 * written into the caller's DownloadState and reported through onProgress at each stage. Every
 * exit after busy is set clears it again. Failures go through failed, which sets the status and
 * builds the warning box; a digest mismatch gets its own error box.
 */
#include "update/download.h"

#include <algorithm>
#include <vector>

#include "platform/file_io.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "update/file_stream.h"
#include "update/update_url.h"
#include "update/version.h"

namespace zor {

namespace {

constexpr const char* kCannotWrite = "无法写入目标文件（目录可能不可写）";
constexpr const char* kRunQuestionTail = "（将先保存并退出当前程序）";

// The body into the part file. On failure the part file is left for the caller to delete.
bool receiveBody(HttpResponse& response, WriteStream& out, DownloadState& state, const DownloadServices& sv,
                 std::string& error) {
  // A content length of 0 means the size is unknown: only the maxBytes cap applies, and the
  // percentage stays at 0.
  const uint64_t total = response.contentLength;
  if (total > sv.maxBytes) {
    error = "下载文件过大，已放弃";
    return false;
  }
  std::vector<char> chunk(kDownloadChunk);
  uint64_t done = 0;
  while (true) {
    // A response without a body reads as an immediate end of the stream.
    int64_t n = response.body ? response.body->read(chunk.data(), chunk.size()) : 0;
    if (n < 0) {
      error = kReadFailedText;
      return false;
    }
    if (n == 0) break;
    // A read that reports more than the buffer holds is cut to the chunk size, so the write never
    // runs past the buffer.
    n = std::min<int64_t>(n, int64_t(chunk.size()));
    if (!out.write(chunk.data(), size_t(n))) {
      error = "写入本地文件失败（磁盘空间不足？）";
      return false;
    }
    done += uint64_t(n);
    if (done > sv.maxBytes) {
      error = "下载文件过大，已放弃";
      return false;
    }
    // More than announced can never end well: stop at once instead of at the end.
    if (total > 0 && done > total) {
      error = "下载不完整（文件大小与服务器不一致），已丢弃";
      return false;
    }
    state.progress = downloadPercent(done, total);
    state.status = downloadProgressText(done, total);
    if (sv.onProgress) sv.onProgress(state);
  }
  // The stream is committed before the final size check. A short body is then caught by that
  // check, and the caller deletes the part file.
  if (!out.commit()) {
    error = "写入本地文件失败（磁盘空间不足？）";
    return false;
  }
  if (total > 0 && done != total) {
    error = "下载不完整（文件大小与服务器不一致），已丢弃";
    return false;
  }
  return true;
}

bool digestMatches(const DownloadServices& sv, const std::string& path, const std::string& expected) {
  std::string got;
  // Without a hash service no digest ever matches. An existing file is then replaced, and a fresh
  // download is discarded as a mismatch.
  return sv.hash && sv.hash(path, got) && equalsIgnoreCase(got, expected);
}

DownloadOutcome failed(DownloadState& state, const std::string& error) {
  state.busy = false;
  state.status = "下载失败：" + error;
  DownloadOutcome out;
  out.end = DownloadEnd::Failed;
  out.error = error;
  out.box = UpdateBox{"下载失败：\n" + error, "在线更新", MsgWarning};
  return out;
}

}  // namespace

DownloadWindowTexts downloadWindowTexts(const UpdateInfo& info, const std::string& localVersion) {
  DownloadWindowTexts t;
  t.currentVersion = localVersion;
  t.latestLine = info.ver.empty() ? "最新版本：—" : "最新版本：" + info.ver;
  t.note = info.note.empty() ? "（本次更新无说明）" : info.note;
  return t;
}

std::string formatByteSize(uint64_t bytes) {
  // For example, 1536 bytes give "1.5 KB" and 3145728 give "3.00 MB".
  if (bytes < 1024) return strPrintf("%lld B", (long long)bytes);
  if (bytes < 1024 * 1024) return strPrintf("%.1f KB", double(bytes) / 1024.0);
  return strPrintf("%.2f MB", double(bytes) / 1048576.0);
}

int downloadPercent(uint64_t done, uint64_t total) {
  if (total == 0) return 0;
  if (done >= total) return 100;
  // Exact for every size a download can have; only beyond 2^57 bytes is it approximate.
  uint64_t p = done <= UINT64_MAX / 100 ? done * 100 / total : done / (total / 100);
  return int(std::min<uint64_t>(p, 100));
}

std::string downloadProgressText(uint64_t done, uint64_t total) {
  if (total == 0) return "正在下载… " + formatByteSize(done);
  return strPrintf("正在下载… %d%%（%s / %s）", downloadPercent(done, total), formatByteSize(done).c_str(),
                   formatByteSize(total).c_str());
}

std::string downloadTarget(const std::string& exeDir, const std::string& ver) {
  return joinPath(exeDir, "zor_terminal_v" + ver + ".exe");
}

DownloadOutcome runDownload(DownloadState& state, const UpdateInfo& info, const std::string& exeDir,
                            const DownloadServices& sv) {
  // While a download is running, or when no address was offered, the call returns a default
  // outcome and leaves the state untouched.
  if (state.busy || info.url.empty()) return {};
  std::string error, expected;
  if (!checkUpdateUrl(info.url, error)) return failed(state, error);
  // The version becomes part of a file name.
  if (!isValidOfferedVersion(info.ver)) return failed(state, "version.json 内容不正确（ver 格式错误）");
  // The expected digest is normalised once here; both digest checks compare against it, ignoring
  // case.
  if (!normaliseSha256(info.sha256, expected))
    return failed(state, "version.json 缺少有效的 sha256 校验值，已拒绝下载。");

  const std::string target = downloadTarget(exeDir, info.ver);
  const std::string part = target + ".part";
  // Busy from here on: the window's messages are handled inside, and a second press must not
  // start a second download.
  state.busy = true;
  if (fileExists(target)) {
    state.status = "正在校验文件完整性…";
    if (sv.onProgress) sv.onProgress(state);
    if (digestMatches(sv, target, expected)) {
      state.busy = false;
      state.status = "该版本已存在于本地";
      state.progress = 100;
      DownloadOutcome out;
      out.end = DownloadEnd::AlreadyPresent;
      out.target = target;
      out.offerRun = true;
      out.box = UpdateBox{"本地已存在该版本：\n\n" + target + "\n\n是否立即运行？" + kRunQuestionTail, "在线更新",
                          MsgQuestion | MsgYesNo};
      return out;
    }
    // A truncated or altered copy is never run: it goes, and the version is fetched again.
    if (!removeFile(target) && fileExists(target)) return failed(state, kCannotWrite);
  }

  // Progress is reset before the request goes out, also after an existing copy has been removed.
  state.progress = 0;
  state.status = kDownloadStartStatus;
  if (sv.onProgress) sv.onProgress(state);

  HttpResponse response;
  if (!sv.transport.get(info.url, response, error)) return failed(state, error);
  // Any status other than 200 ends the download before a part file is created.
  if (response.status != 200) return failed(state, strPrintf("下载失败，服务器返回错误码 %u", response.status));
  {
    WriteStream out;
    if (!out.create(part)) return failed(state, kCannotWrite);
    bool ok = receiveBody(response, out, state, sv, error);
    // The stream and the response body are both released inside this block, before the part file
    // is removed or renamed.
    out.close();
    response.body.reset();
    if (!ok) {
      removeFile(part);
      return failed(state, error);
    }
  }

  state.status = "正在校验文件完整性…";
  if (sv.onProgress) sv.onProgress(state);
  // The digest is checked on the part file before the rename, so the versioned name only ever
  // receives a file that matched.
  if (!digestMatches(sv, part, expected)) {
    removeFile(part);
    state.busy = false;
    state.status = "校验失败，文件已丢弃";
    DownloadOutcome out;
    out.end = DownloadEnd::ChecksumMismatch;
    out.box = UpdateBox{
        "下载到的文件与服务器登记的校验值不一致，已自动丢弃。\n\n可能是下载过程中被篡改或网络中断，请稍后重试。",
        "在线更新", MsgError};
    return out;
  }
  // A failed rename removes the part file and reports the directory as not writable.
  if (!renameFile(part, target)) {
    removeFile(part);
    return failed(state, kCannotWrite);
  }

  state.busy = false;
  state.progress = 100;
  state.status = "下载完成";
  DownloadOutcome out;
  out.end = DownloadEnd::Downloaded;
  out.target = target;
  out.offerRun = true;
  out.box = UpdateBox{"新版本已下载完成：\n\n" + target +
                          "\n\n新版本与当前程序共用同一份数据（账户、画线、配置），以后也可以直接双击该文件启动。"
                          "\n\n是否立即运行新版本？" +
                          kRunQuestionTail,
                      "在线更新", MsgInfo | MsgYesNo};
  return out;
}

}  // namespace zor
