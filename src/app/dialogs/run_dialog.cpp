/*
 * Raises app.win.modalDepth for as long as the platform runs the dialog, so mainInputBlocked is
 * true, then repaints the main window.
 */
#include "app/dialogs/run_dialog.h"

#include "app/app_state.h"

namespace zor {

int runDialog(AppState& app, Dialog& d) {
  if (!app.win.dialogs) return d.failResult;
  ++app.win.modalDepth;
  int r = app.win.dialogs->run(d);
  --app.win.modalDepth;
  app.ui->requestRepaint();
  return r;
}

bool mainInputBlocked(const WindowState& win) { return win.modalDepth > 0; }

}  // namespace zor
