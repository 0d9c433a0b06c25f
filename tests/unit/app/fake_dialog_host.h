// A DialogHost for tests: records the dialogs opened and answers them with a script, without a
// window. The script gets the dialog and drives it through the portable calls a window would
// make (pressDialogButton, changeField, requestDialogClose, dialogInput). While a script runs,
// the dialog counts as open: refreshes, closes from outside and timers are recorded, and
// `tick` fires a started timer as the window would.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialog.h"

namespace zor {

class FakeDialogHost : public DialogHost {
 public:
  // Answers one opened dialog; without a script every dialog is closed unanswered.
  std::function<int(Dialog&)> script;
  std::vector<std::string> opened;  // class names, in order
  std::optional<std::string> folder;  // what the folder browser picks; none: cancelled
  std::optional<std::string> file;    // what the open or save dialog picks; none: cancelled
  std::vector<FileDialogRequest> fileRequests;
  std::string version = "1.0.0";
  Rect work{0, 0, 1920, 1040};
  Point cursor{};  // where the mouse is, screen pixels

  int refreshes = 0, updates = 0, closes = 0, forwards = 0;
  std::map<int, unsigned> timers;  // the running timers of the open dialogs, by id

  int run(Dialog& d) override {
    opened.push_back(d.className);
    d.result = d.cancelResult;
    open_.push_back(&d);
    int r = script ? script(d) : d.result;
    open_.erase(std::remove(open_.begin(), open_.end(), &d), open_.end());
    return r;
  }
  bool open(Dialog& d) override {
    opened.push_back(d.className);
    open_.push_back(&d);
    return true;
  }
  void refresh(Dialog& d) override {
    ++refreshes;
    for (DialogField& f : d.fields) f.editOps.clear();  // replayed on the controls
  }
  void updateNow(Dialog& d) override {
    ++updates;
    refresh(d);
  }
  bool close(Dialog& d) override {
    if (!isOpen(d)) return false;
    ++closes;
    open_.erase(std::remove(open_.begin(), open_.end(), &d), open_.end());
    if (d.onEnd) d.onEnd(d);
    return true;
  }
  bool bringForward(Dialog& d) override {
    forwards += isOpen(d) ? 1 : 0;
    return isOpen(d);
  }
  bool isOpen(const Dialog& d) const override { return std::find(open_.begin(), open_.end(), &d) != open_.end(); }
  bool startTimer(Dialog& d, int timer, unsigned ms) override {
    if (!isOpen(d)) return false;
    timers[timer] = ms;
    return true;
  }
  void stopTimer(Dialog&, int timer) override { timers.erase(timer); }
  // What the window does when a started timer fires.
  DialogReply tick(Dialog& d, int timer, DialogEnv& env) {
    if (!timers.count(timer) || !d.onTimer) return {};
    return d.onTimer(d, timer, env);
  }

  bool browseFolder(std::string_view, std::string& path) override {
    if (!folder) return false;
    path = *folder;
    return true;
  }
  bool chooseFile(const FileDialogRequest& request, std::string& path) override {
    fileRequests.push_back(request);
    if (!file) return false;
    path = *file;
    return true;
  }
  std::string programVersion() override { return version; }
  Rect workAreaAt(int, int) override { return work; }
  Point cursorPos() override { return cursor; }

 private:
  std::vector<Dialog*> open_;
};

}  // namespace zor
