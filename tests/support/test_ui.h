// A UiServices for tests: records message boxes and answers them from a queue.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/ui.h"

namespace zor {

struct ShownBox {
  std::string text;
  std::string caption;
  unsigned flags = 0;
};

class TestUi : public UiServices {
 public:
  int messageBox(std::string_view text, std::string_view caption, unsigned flags) override {
    boxes.push_back({std::string(text), std::string(caption), flags});
    // What happens while the box is open (timers firing, say).
    if (whileBoxOpen) whileBoxOpen();
    if (!answers.empty()) {
      int a = answers.front();
      answers.pop_front();
      return a;
    }
    return (flags & MsgYesNo) ? ResultYes : ResultOk;
  }
  void requestRepaint() override { ++repaints; }
  void setTimer(TimerId id, unsigned ms) override {
    timers.push_back({int(id), int(ms)});
    armed.insert(int(id));
  }
  void killTimer(TimerId id) override {
    killed.push_back(int(id));
    armed.erase(int(id));
  }
  bool setClipboardText(std::string_view t) override {
    clipboard = std::string(t);
    return true;
  }
  std::string clipboardText() override { return clipboard; }
  // Records the menu and chooses the entry whose text is `menuChoice` (0 when none is).
  int popupMenu(const std::vector<MenuEntry>& entries, int x, int y) override {
    menus.push_back(entries);
    menuPoints.push_back(Point{x, y});
    for (const MenuEntry& e : entries)
      if (e.id != 0 && e.text == menuChoice) return e.id;
    return 0;
  }

  std::vector<ShownBox> boxes;
  std::deque<int> answers;
  int repaints = 0;
  std::vector<std::pair<int, int>> timers;
  std::vector<int> killed;
  std::set<int> armed;  // timers running now
  std::function<void()> whileBoxOpen;
  std::string clipboard;
  // The main window's client area starts at this screen point.
  void clientToScreen(int& x, int& y) override {
    x += clientOrigin.x;
    y += clientOrigin.y;
  }
  Point clientOrigin{};

  std::vector<std::vector<MenuEntry>> menus;  // every pop-up menu shown
  std::vector<Point> menuPoints;              // ... and where, in the main window's client pixels
  std::string menuChoice;

  // Tasks handed over from other threads wait until the test runs them, as on the GUI thread.
  bool postToGui(std::function<void()> task) override {
    std::lock_guard<std::mutex> lock(postedMutex);
    posted.push_back(std::move(task));
    return true;
  }
  // Runs the tasks handed over so far, in order; how many ran.
  int runPosted() {
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard<std::mutex> lock(postedMutex);
      tasks.swap(posted);
    }
    for (auto& t : tasks) t();
    return int(tasks.size());
  }
  std::mutex postedMutex;
  std::vector<std::function<void()>> posted;
};

}  // namespace zor
