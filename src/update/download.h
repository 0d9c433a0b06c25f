// Downloading the offered executable beside the running one, on the GUI thread: the download
// window shows a progress bar and a status line, and the window's messages are handled between
// the pieces. The file is written as "<target>.part", verified against the descriptor's SHA-256
// and only then renamed to "zor_terminal_v<ver>.exe", so nothing unverified ever carries the
// final name, whatever goes wrong.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "update/check.h"
#include "update/http.h"
#include "update/sha256.h"

namespace zor {

// Downloads larger than this are abandoned ("下载文件过大，已放弃").
constexpr uint64_t kMaxDownloadBytes = 512ull << 20;
constexpr size_t kDownloadChunk = 16384;

// What the download window shows; runDownload changes it as it goes.
struct DownloadState {
  bool busy = false;   // a download runs: both buttons disabled, closing refused
  int progress = 0;    // the progress bar, 0 to 100
  std::string status;  // the status line
};

// The window's fixed texts for an offer.
struct DownloadWindowTexts {
  std::string currentVersion;  // the local version
  std::string latestLine;      // "最新版本：" + ver, or "最新版本：—" without one
  std::string note;            // the note, or "（本次更新无说明）"
};
DownloadWindowTexts downloadWindowTexts(const UpdateInfo& info, const std::string& localVersion);

// The status line as the download starts.
constexpr const char* kDownloadStartStatus = "正在下载…";

// "%lld B" below 1,024 bytes, "%.1f KB" below 1 MiB, "%.2f MB" from there on.
std::string formatByteSize(uint64_t bytes);

// The status line after a piece: "正在下载… 42%（1.5 MB / 3.50 MB）" with a known length,
// "正在下载… 12.0 KB" without one. `total` 0 means unknown.
std::string downloadProgressText(uint64_t done, uint64_t total);
// ⌊done × 100 ÷ total⌋, at most 100; 0 when the total is unknown.
int downloadPercent(uint64_t done, uint64_t total);

// "zor_terminal_v<ver>.exe" in `exeDir`.
std::string downloadTarget(const std::string& exeDir, const std::string& ver);

struct DownloadServices {
  Transport transport;
  FileHasher hash = fileSha256;
  uint64_t maxBytes = kMaxDownloadBytes;  // tests lower the cap
  // Called with the window's state after each piece and step: the window shows it and handles
  // its pending messages. It may call runDownload again, which does nothing while busy.
  std::function<void(const DownloadState&)> onProgress;
};

enum class DownloadEnd {
  None,             // nothing happened: a download runs already, or there is no address
  Failed,           // "下载失败：\n" + error
  ChecksumMismatch, // the downloaded file was discarded
  AlreadyPresent,   // a verified file of that version is there: offer to run it
  Downloaded,       // downloaded and verified: offer to run it
};

struct DownloadOutcome {
  DownloadEnd end = DownloadEnd::None;
  std::string error;    // for Failed
  UpdateBox box;        // the box to show (none for None)
  bool offerRun = false;  // Yes in the box starts `target` (after the program saved and ended)
  std::string target;
};

// The whole download for `info` into `exeDir`, updating `state`:
// 1. Refused before anything is touched when the address is not https (checkUpdateUrl), the
//    version is malformed, or the sha256 is not 64 hex digits ("version.json 缺少有效的 sha256
//    校验值，已拒绝下载。").
// 2. A file of the target's name is hashed first: when it matches, it is offered to be run;
//    otherwise it is deleted and downloaded again.
// 3. The body goes to "<target>.part" in pieces of at most 16 KiB; a status other than 200,
//    a body over 512 MiB, a failed write or read, or a length different from Content-Length
//    fails; the part file is then deleted.
// 4. The part file's digest must match, else it is deleted; then it is renamed to the target.
DownloadOutcome runDownload(DownloadState& state, const UpdateInfo& info, const std::string& exeDir,
                            const DownloadServices& services);

}  // namespace zor
