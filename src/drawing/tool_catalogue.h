// The 64 drawing tools in ten categories: one table in id order (tool_catalogue.cpp), read by
// the drawing toolbar, the placement of drawings and the geometry.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zor {

constexpr int kToolCategoryCount = 10;

struct ToolInfo {
  int32_t id = 0;                // 1..64
  std::string_view name;         // UTF-8
  int32_t category = 0;          // index into the category names
  int32_t points = 2;            // clicks that place the tool: 1, 2 or 3
  int32_t color = 0;             // catalogue colour, packed like DrawingObject::color
};

// The entry of tool `id`, or nullptr outside 1..64.
const ToolInfo* toolInfo(int id);

// The tools of category `index` in id order; empty outside 0..9. Ids are consecutive inside
// a category, so this is one run of the table.
std::span<const ToolInfo> toolsInCategory(int index);

// "直线类" .. "标注类"; empty outside 0..9.
std::string_view categoryName(int index);

// How many clicks place the tool; 0 for an unknown id.
int toolPoints(int id);

// The colour a drawing gets from its tool when the user chose none (packed): orange for the
// straight lines, blue for the channels and shapes, green for the golden section, white for
// texts, red and green for the up and down arrows, cyan for every other tool.
int32_t creationColor(int toolId);

}  // namespace zor
