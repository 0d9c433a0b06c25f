#include "app/shell/startup.h"

#include "app/app_state.h"
#include "app/game/game_record.h"
#include "app/config.h"
#include "app/dialogs/data_dir_dialog.h"
#include "app/dialogs/mode_panel.h"
#include "app/bars/training_bar.h"
#include "app/dialogs/training_days.h"
#include "app/game/game_resume.h"
#include "app/game/training_ops.h"
#include "app/live/connect_dialog.h"
#include "data/loaders.h"
#include "trading/trading_state.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/text.h"
#include "platform/trace_log.h"

namespace zor {

uint64_t fnv1a64(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char ch : bytes) {
    h ^= ch;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string instanceLockName(std::string_view exeDir) {
  std::string key(exeDir);
  for (char& ch : key) {
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    if (ch == '/') ch = '\\';
  }
  return strPrintf("Local\\ZorTerminal-%016llx", (unsigned long long)fnv1a64(key));
}

void loadAccountsAtStartup(AppState& app, std::vector<std::string>& problems) {
  TradingLoad load = loadTrading(app.trading, app.config.exeDir, localNow());
  for (const std::string& line : load.trace) traceLine("%s", line.c_str());
  problems.insert(problems.end(), load.warnings.begin(), load.warnings.end());
}

void saveAccountsAtShutdown(AppState& app, std::vector<std::string>& problems) {
  auto failed = [&](int file) { problems.push_back(strPrintf("保存失败：无法写入 %s。", tradingFileName(file))); };
  if (!saveAccountFile(app.trading, ModeHistory)) failed(FileHistAccount);
  if (!saveAccountFile(app.trading, ModeLive)) failed(FileLiveAccount);
  if (!saveTrainAccount(app.trading)) failed(FileTrainAccount);
  // The book is never written ahead of the accounts whose fills it records.
  if (!saveOrderBook(app.trading)) failed(FileOrderBook);
}
void applyStartMode(AppState& app, int mode) {
  if (mode == 3) {
    // Real-time trading starts only through the connection dialog and its successful test.
    switchMode(app, mode);
    connectDialog(app);
    app.ui->requestRepaint();
    return;
  }
  if (mode != 2) {
    switchMode(app, mode);
    return;
  }
  // A game left unfinished is offered first; only a new game asks for its length (a cancelled
  // picker keeps the setting), and must not throw held positions away unasked.
  SavedGameOffer offer = offerSavedGame(app);
  if (offer.resumed) return;
  int days = pickTrainingDays(app);
  if (!confirmNewGame(app)) return;
  switchMode(app, mode, days);
  if (!offer.note.empty()) setTrainStatus(app, offer.note + "  " + app.train.status);
}

void saveAtShutdown(AppState& app) {
  std::vector<std::string> failed;
  app.win.placementDirty = false;
  if (!writeConfig(app.config)) failed.push_back(kConfigSaveFailed);
  saveAccountsAtShutdown(app, failed);
  // After the training account, whose last deal it names.
  if (!writeSavedGame(app)) failed.push_back(strPrintf("保存失败：无法写入 %s。", kGameFileName));
  reportFileProblems(app, failed);
}

void reportFileProblems(AppState& app, const std::vector<std::string>& problems, unsigned flags) {
  if (problems.empty()) return;
  std::string text;
  for (const std::string& p : problems) text += (text.empty() ? "" : "\n") + p;
  app.ui->messageBox(text, kHintCaption, MsgWarning | flags);
}

int runStartup(AppState& app, StartupHost& host) {
  host.enableDpiAwareness();
  app.config.exeDir = host.executableDirectory();
  app.drawings.exeDir = app.config.exeDir;

  // A longer directory would be cut and then name another one: refuse before any file is
  // touched. A second process in the same directory would overwrite this one's files.
  if (app.config.exeDir.size() > kPathMax) {
    app.ui->messageBox(kPathTooLongText, kHintCaption, MsgInfo);
    return 1;
  }
  if (!host.acquireInstanceLock(instanceLockName(app.config.exeDir))) {
    host.activateRunningInstance();
    app.ui->messageBox(kAlreadyRunningText, kHintCaption, MsgInfo);
    return 0;
  }

  openTraceLog(app.config.exeDir);
  host.installCrashFilter();
  traceLine("WinMain start, exeDir=%s build=%s APP_MODE=%d", app.config.exeDir.c_str(), kBuildName, kAppMode);
  host.registerExitHandler();

  readConfig(app.config);
  // Without a directory there is nothing to show: ask for one. Closing that dialog may end
  // the program here, before anything was written.
  if (!hasValidDataDir(app.config) && dataDirDialog(app, DataDirOrigin::Startup) == DataDirOutcome::Quit) return 0;
  seedRandom(host.timeSeed());

  host.showSplash();
  loadAllStocks(app);
  host.hideSplash();

  // No window is shown yet: the box must not hide behind anything.
  std::vector<std::string> problems;
  loadAccountsAtStartup(app, problems);
  reportFileProblems(app, problems, MsgTopmost);
  loadGameHistory(app);

  if (!host.createMainWindow(app)) return 1;
  host.showMainWindow(app, chooseStartPlacement(app.config, host.monitors()));

  // Leaving the panel without a choice starts history trading.
  int mode = modeDialog(app);
  applyStartMode(app, mode == 0 ? 1 : mode);
  int code = host.runMessageLoop();
  startProgramAfterExit(app, host);
  return code;
}

void startProgramAfterExit(AppState& app, StartupHost& host) {
  if (app.win.launchAtExit.empty()) return;
  traceLine("UPDATE start %s after exit", app.win.launchAtExit.c_str());
  closeTraceLog();
  host.releaseInstanceLock();
  if (!host.startProgram(app.win.launchAtExit))
    app.ui->messageBox("无法启动新版本：\n" + app.win.launchAtExit + "\n\n可在程序目录中双击该文件启动。", "在线更新",
                       MsgWarning);
}

}  // namespace zor
