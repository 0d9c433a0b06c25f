// The data-directory dialog: the converted DAT directory and the vipdoc or THS directory, each
// with a folder browser, saved to zor.cfg. Its description and rules are here; the platform
// only builds it.
#pragma once

#include "ui/dialog.h"

namespace zor {

struct AppState;
struct Config;

constexpr const char* kDataDirClass = "ZORCFGCLS";
constexpr const char* kDataDirTitle = "数据目录配置 - 澄川K线回放训练软件";
constexpr const char* kMsgNeedOneDir = "请至少填写一个数据目录（DAT 或 lc1）。";
constexpr const char* kMsgDirTooLong = "目录路径过长（超过 259 字节），请选择较短的路径。";
constexpr const char* kMsgQuitWithoutDir = "尚未配置数据目录，是否退出程序？";
constexpr const char* kMsgSettingsThisRunOnly = "\n\n本次设置仅在本次运行中有效。";
constexpr const char* kBrowseTitle = "请选择数据目录";

enum DataDirFieldId { FieldDatDir = 1001, FieldLc1Dir = 1002, FieldBrowseDat = 1003, FieldBrowseLc1 = 1004, FieldSaveDirs = 1005 };

// Where the dialog was opened from: at start-up closing asks whether to quit; from the menu it
// cancels.
enum class DataDirOrigin { Startup, Menu };

enum class DataDirOutcome {
  Cancelled = 0,
  Saved = 1,           // zor.cfg holds the new directories
  KeptForThisRun = 2,  // zor.cfg could not be written at start-up: the directories hold until exit
  Quit = 3,            // closed at start-up and the user chose to quit
};

// The dialog over `cfg`: its edits show the configured texts; a save changes `cfg` only when
// zor.cfg was written, except at start-up, where the typed directories are kept for this run
// after the failure has been reported. The result is a DataDirOutcome.
Dialog dataDirDialogSpec(Config& cfg, DataDirOrigin origin);
DataDirOutcome dataDirDialog(AppState& app, DataDirOrigin origin);

}  // namespace zor
