// The calendar pop-up that picks a date below its anchor.
#pragma once

#include <vector>

#include "ui/dialog.h"
#include "platform/canvas.h"

namespace zor {

struct AppState;

constexpr const char* kCalendarClass = "ZORCALPICK";
constexpr const char* kCalendarTitle = "选择日期";
constexpr int kCalendarSize = 202;
constexpr int kCalendarFirstYear = 1990, kCalendarLastYear = 2099;

struct CalendarState {
  int viewYear = 2024, viewMonth = 1;
  int current = 0;  // the date passed in (yyyymmdd), highlighted when shown
  int today = 0;
};

struct CalendarCell {
  int date = 0;  // yyyymmdd
  Rect rect;
};

// The month first shown: that of `current` when it is a real date in 19900101..20991231,
// otherwise that of `today`.
CalendarState openCalendar(int current, int today);
// The day cells of the viewed month, weeks starting on Monday.
std::vector<CalendarCell> calendarCells(const CalendarState& s);
// Moves the viewed month by `months`, held within January 1990 .. December 2099.
void stepCalendarMonth(CalendarState& s, int months);
// Where the pop-up goes for an anchor rectangle in the work area (screen pixels).
Rect calendarPlacement(const Rect& anchor, const Rect& work);
void paintCalendar(const CalendarState& s, Canvas& c);
// Result: the picked date, 0 for no date, -1 for cancelled.
DialogReply calendarInput(CalendarState& s, Dialog& d, const DialogInput& in);
Dialog calendarSpec(CalendarState& s, const Rect& placement);
// The pop-up below `anchor` (screen pixels): the picked date, 0 for no date, -1 cancelled.
int pickDate(AppState& app, int current, const Rect& anchor);

}  // namespace zor
