/*
 * Holds the catalogue of drawing tools as one constant table and the lookups over it. toolInfo
 * reaches an entry directly by id, toolsInCategory scans for a category's single run of entries,
 * and toolPoints and categoryName read from them with 0 or an empty view out of range.
 * creationColor does not read the table: it switches on the id alone, so its colours can differ
 * from a tool's catalogue colour.
 */
#include "drawing/tool_catalogue.h"

#include "drawing/drawing_object.h"

namespace zor {

namespace {

// Indexed by ToolInfo::category, so this order must match the category numbers 0..9 used in
// kTools.
constexpr std::string_view kCategoryNames[kToolCategoryCount] = {
    "直线类", "趋势类", "形态类", "水平分割", "垂直分割", "时空类", "多通道", "多边形", "圆弧类", "标注类",
};

constexpr int32_t kYellow = packedRgb(255, 255, 0);
constexpr int32_t kBlue = packedRgb(64, 144, 255);
constexpr int32_t kGreen = packedRgb(64, 255, 64);
constexpr int32_t kAmber = packedRgb(255, 192, 64);
constexpr int32_t kWhite = packedRgb(255, 255, 255);

// In id order: the table index is id - 1 (toolInfo relies on it), and each category is one
// run of consecutive ids (toolsInCategory relies on it).
constexpr ToolInfo kTools[kToolCount] = {
    {1, "直线", 0, 2, kYellow},
    {2, "射线", 0, 2, kYellow},
    {3, "线段", 0, 2, kYellow},
    {4, "箭头线段", 0, 2, kYellow},
    {5, "水平线", 0, 1, kBlue},
    {6, "垂直线", 0, 1, kBlue},
    {7, "平行线", 1, 3, kYellow},
    {8, "通道线", 1, 3, kYellow},
    {9, "回归线", 1, 2, kGreen},
    {10, "回归带", 1, 2, kGreen},
    {11, "标准差通道", 1, 2, kGreen},
    {12, "上升通道", 1, 2, kGreen},
    {13, "下降通道", 1, 2, kGreen},
    {14, "八浪线", 2, 2, kAmber},
    {15, "五浪线", 2, 2, kAmber},
    {16, "三浪线", 2, 2, kAmber},
    {17, "头肩线", 2, 2, kAmber},
    {18, "M头W底", 2, 2, kAmber},
    {19, "黄金分割", 3, 2, kWhite},
    {20, "黄金分割A", 3, 2, kWhite},
    {21, "黄金分割B", 3, 2, kWhite},
    {22, "百分比线", 3, 2, kWhite},
    {23, "幅度尺", 3, 2, kWhite},
    {24, "波浪尺", 3, 2, kWhite},
    {25, "量度目标", 3, 2, kWhite},
    {26, "消解点", 3, 2, kWhite},
    {27, "水平平行线", 3, 2, kWhite},
    {28, "等周期线", 4, 2, kGreen},
    {29, "费氏周期", 4, 2, kGreen},
    {30, "自由费氏", 4, 3, kGreen},
    {31, "斐波时间", 4, 2, kGreen},
    {32, "自由周期", 4, 3, kGreen},
    {33, "时间尺", 4, 2, kGreen},
    {34, "对称线", 4, 2, kGreen},
    {35, "对称角度", 4, 2, kGreen},
    {36, "卢卡斯", 4, 2, kGreen},
    {37, "垂直分割", 4, 2, kGreen},
    {38, "江恩角度", 5, 2, kBlue},
    {39, "江恩箱", 5, 2, kBlue},
    {40, "速阻线", 5, 2, kBlue},
    {41, "上甘氏线", 5, 2, kBlue},
    {42, "下甘氏线", 5, 2, kBlue},
    {43, "音叉线", 6, 2, kAmber},
    {44, "多通道线", 6, 3, kAmber},
    {45, "栅形线", 6, 2, kAmber},
    {46, "矩形", 7, 2, kYellow},
    {47, "时空矩形", 7, 2, kYellow},
    {48, "箱体线", 7, 3, kYellow},
    {49, "三角形", 7, 3, kYellow},
    {50, "平行四边形", 7, 3, kYellow},
    {51, "圆", 8, 2, kWhite},
    {52, "费氏圆", 8, 3, kWhite},
    {53, "圆弧", 8, 3, kWhite},
    {54, "多圆弧", 8, 3, kWhite},
    {55, "抛物线", 8, 3, kWhite},
    {56, "三点曲线", 8, 3, kWhite},
    {57, "正弦线", 8, 3, kWhite},
    {58, "分割同心圆", 8, 2, kWhite},
    {59, "螺旋线", 8, 3, kWhite},
    {60, "文字注释", 9, 1, kWhite},
    {61, "标注", 9, 1, kWhite},
    {62, "上涨箭头", 9, 1, packedRgb(255, 64, 64)},
    {63, "下跌箭头", 9, 1, packedRgb(64, 192, 64)},
    {64, "价格签条", 9, 1, kWhite},
};

}  // namespace

// Direct indexing relies on kTools being in id order: id 5 gives kTools[4], the horizontal line,
// while 0 or 65 gives nullptr.
const ToolInfo* toolInfo(int id) { return id >= 1 && id <= kToolCount ? &kTools[id - 1] : nullptr; }

std::span<const ToolInfo> toolsInCategory(int index) {
  if (index < 0 || index >= kToolCategoryCount) return {};
  // The first loop finds the category's first entry and the second extends while entries match;
  // for index 3, first is 18 and end is 27, giving ids 19..27. A category with no entries leaves
  // first at the table size and yields an empty span.
  size_t first = 0;
  while (first < std::size(kTools) && kTools[first].category != index) ++first;
  size_t end = first;
  while (end < std::size(kTools) && kTools[end].category == index) ++end;
  return std::span<const ToolInfo>(kTools + first, end - first);
}

std::string_view categoryName(int index) {
  return index >= 0 && index < kToolCategoryCount ? kCategoryNames[index] : std::string_view();
}

int toolPoints(int id) {
  const ToolInfo* t = toolInfo(id);
  // Zero here also stands for an unknown id, since every catalogued tool needs at least one click.
  return t ? t->points : 0;
}

int32_t creationColor(int toolId) {
  // Ids outside the cases, including ones outside 1..64, fall to the default cyan; tool 7 gets
  // blue here although its catalogue colour is yellow.
  switch (toolId) {
    case 1: case 5: case 6: return packedRgb(255, 144, 0);
    case 7: case 46: case 51: case 53: return packedRgb(64, 192, 255);
    case 19: case 22: return packedRgb(64, 255, 64);
    case 60: return packedRgb(255, 255, 255);
    case 62: return packedRgb(255, 64, 64);
    case 63: return packedRgb(64, 192, 64);
    default: return packedRgb(0, 255, 255);
  }
}

}  // namespace zor
