#include "app/formulas/tool_window.h"

#include <utility>

namespace zor {

Dialog toolWindowDialog(std::string className, std::string title, Size client) {
  Dialog d;
  d.className = std::move(className);
  d.title = title;
  d.frame = DialogFrame::Borderless;
  d.placement = DialogPlacement::CentredOnOwner;
  d.size = client;
  d.sizeIsClient = true;
  d.toolFrame = toolWindowFrame(std::move(title));
  // Static texts and the window share the strip's body colour.
  d.systemBackground = false;
  d.background = d.toolFrame->body;
  d.gbCharset = true;
  return d;
}

}  // namespace zor
