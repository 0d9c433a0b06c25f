// The drawings files: which file an instrument uses, how lines read (short, hostile, odd), that
// writing and reading give the same list and the same bytes, and that a failed save keeps the
// file and says so.
#include <gtest/gtest.h>

#include <filesystem>

#include "drawing/drawing_file.h"
#include "drawing/drawings.h"
#include "drawing_fixture.h"
#include "platform/file_io.h"
#include "temp_dir.h"

namespace zor {
namespace {

constexpr const char* kTrendLine = "1 100.500000 12.340000 120.500000 13.560000 0.000000 0.000000 37119 1 0 0 0 -1 0 1 0 0.000000 |\r\n";

TEST(DrawingFile, FileNameCandidates) {
  struct Case {
    const char* code;
    std::vector<const char*> files;  // present in the folder
    const char* want;
  } cases[] = {
      {"600000", {}, "600000"},
      {"600000", {"sh600000.txt"}, "sh600000"},
      {"600000", {"sz600000.txt", "sh600000.txt"}, "sz600000"},
      {"600000", {"600000.txt", "sh600000.txt"}, "600000"},
      {"sh600000", {}, "600000"},
      {"sh600000", {"600000.txt"}, "600000"},
      {"sh600000", {"sh600000.txt", "600000.txt"}, "sh600000"},
      {"SZ000001", {}, "000001"},
      {"Bj830001", {"830001.txt"}, "830001"},
      {"sh", {}, "sh"},  // two characters are no prefix
  };
  for (const Case& c : cases) {
    TempDir dir("zordrawname");
    for (const char* f : c.files) dir.write(f, "");
    EXPECT_EQ(drawingFileName(dir.path(), c.code), c.want) << c.code << " with " << c.files.size() << " files";
  }
}

TEST(DrawingFile, PrefixedFileIsReadAndRewrittenInPlace) {
  TempDir exe("zordrawprefix");
  exe.write("drawings/sh600000.txt", kTrendLine);
  Drawings d;
  d.exeDir = exe.path();
  loadDrawings(d, "600000");
  ASSERT_NE(drawingList(d, "600000"), nullptr);
  ASSERT_EQ(drawingList(d, "600000")->size(), 1u);
  std::string message;
  EXPECT_TRUE(deleteDrawing(d, "600000", 0, message));
  EXPECT_EQ(message, "");
  EXPECT_EQ(exe.read("drawings/sh600000.txt"), "");
  EXPECT_FALSE(fileExists(exe.file("drawings/600000.txt")));

  // With no file at all the bare name is created, with the folder.
  TempDir fresh("zordrawnew");
  Drawings e;
  e.exeDir = fresh.path();
  e.tool = 1;
  pressDrawing(e, "600000", DrawingPoint{100.5, 12.34}, message);
  releaseDrawing(e, "600000", DrawingPoint{120.5, 13.56}, message);
  EXPECT_EQ(fresh.read("drawings/600000.txt"), kTrendLine);
  EXPECT_FALSE(fileExists(fresh.file("drawings/600000.txt.tmp")));
}

TEST(DrawingFile, LinesRead) {
  const std::string text80(80, 't');
  // "a" and 21 characters of three bytes: the 63-byte cut falls inside the last one.
  std::string cjk = "a";
  for (int i = 0; i < 21; ++i) cjk += "汉";
  struct Case {
    std::string line;
    bool kept;
    void (*check)(const DrawingObject&);
  } cases[] = {
      {"1 10.5 12.0 20.5 13.0 0 0 65535", true,
       [](const DrawingObject& o) {
         DrawingObject want = drawing(1, 10.5, 12.0, 20.5, 13.0);
         want.color = 65535;
         EXPECT_EQ(o, want);
       }},
      {"0 10.5 12.0 20.5 13.0 0 0 65535", false, nullptr},
      {"65 10.5 12.0 20.5 13.0 0 0 65535", false, nullptr},
      {"1 10.5 12.0 20.5 13.0 0 0", false, nullptr},
      {"", false, nullptr},
      {"|only a text", false, nullptr},
      {"1 10 12 20 13 0 0 255 |" + text80, true, [](const DrawingObject& o) { EXPECT_EQ(o.text, std::string(63, 't')); }},
      {"1 10 12 20 13 0 0 255 |" + cjk, true, [](const DrawingObject& o) { EXPECT_EQ(o.text.size(), 61u); }},
      {"1 10 12 20 13 0 0 255 |a|b", true, [](const DrawingObject& o) { EXPECT_EQ(o.text, "a|b"); }},
      // The values end at the bar: a text of digits is not read as the width.
      {"1 10 12 20 13 0 0 255 |3 2 1", true,
       [](const DrawingObject& o) {
         EXPECT_EQ(o.text, "3 2 1");
         EXPECT_EQ(o.lineWidth, 1);
       }},
      {"7 1 2 3 4 5 6 255 2 1 3 2 4210752 1 0 8 1.618 |x", true,
       [](const DrawingObject& o) {
         EXPECT_EQ(o.lineWidth, 2);
         EXPECT_EQ(o.lineStyle, 1);
         EXPECT_EQ(o.extendMode, 3);
         EXPECT_EQ(o.arrowMode, 2);
         EXPECT_EQ(o.fillColor, 4210752);
         EXPECT_TRUE(o.locked);
         EXPECT_FALSE(o.visible);
         EXPECT_EQ(o.count, 8);
         EXPECT_DOUBLE_EQ(o.ratio, 1.618);
       }},
      // Values out of range are brought into it.
      {"28 1 2 3 4 5 6 -5 0 7 9 -1 -7 5 1 2000000000 0", true,
       [](const DrawingObject& o) {
         EXPECT_EQ(o.color, 0);
         EXPECT_EQ(o.lineWidth, 1);
         EXPECT_EQ(o.lineStyle, 0);
         EXPECT_EQ(o.extendMode, 0);
         EXPECT_EQ(o.arrowMode, 0);
         EXPECT_EQ(o.fillColor, -1);
         EXPECT_TRUE(o.locked);
         EXPECT_EQ(o.count, 64);
       }},
      {"28 1 2 3 4 5 6 99999999 9 3 3 3 1073741824 0 1 99999999999999 0", true,
       [](const DrawingObject& o) {
         EXPECT_EQ(o.color, 0xFFFFFF);
         EXPECT_EQ(o.lineWidth, 3);
         EXPECT_EQ(o.lineStyle, 3);
         EXPECT_EQ(o.arrowMode, 0);
         EXPECT_EQ(o.fillColor, 0xFFFFFF);
         EXPECT_EQ(o.count, 64);
       }},
      {"1 nan 12 20 13 0 0 255", false, nullptr},
      {"1 10 12 20 13 0 inf 255", false, nullptr},
      {"1 10 12 20 1e400 0 0 255", false, nullptr},
      {"1 10 12 20 13 0 0 255 1 0 0 0 -1 0 1 0 -inf |t", false, nullptr},
      {"1 10 12 20 1e-400 0 0 255", true, [](const DrawingObject& o) { EXPECT_EQ(o.p2, 0.0); }},
      // scanf reads a number where it stops: "12.5" as an integer is 12, then ".5".
      {"2 +1.5 -2 3 4 5 6 12.5 2", true,
       [](const DrawingObject& o) {
         EXPECT_DOUBLE_EQ(o.x1, 1.5);
         EXPECT_EQ(o.color, 12);
         EXPECT_EQ(o.lineWidth, 1);  // ".5" is no integer: reading stops there
       }},
  };
  for (const Case& c : cases) {
    std::vector<DrawingObject> got = decodeDrawings(c.line + "\r\n");
    ASSERT_EQ(got.size(), c.kept ? 1u : 0u) << c.line;
    if (c.kept && c.check) c.check(got[0]);
  }
}

TEST(DrawingFile, BadLinesAroundGoodOnesKeepTheirOrder) {
  const char raw[] =
      "\xEF\xBB\xBF"
      "5 1 10 0 0 0 0 1 |first\n"
      "0 1 2 3 4 5 6 7 |type 0\r\n"
      "1 2 3\n"
      "65 1 2 3 4 5 6 7\n"
      "6 2 11 0 0 0 0 2 |second\r\n"
      "\n"
      "garbage\0 6 2 11 0 0 0 0 2\n"
      "62 3 12 0 0 0 0 3 |third";  // no line end at the end of the file
  const std::vector<DrawingObject> got = decodeDrawings(std::string_view(raw, sizeof raw - 1));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].text, "first");
  EXPECT_EQ(got[1].text, "second");
  EXPECT_EQ(got[2].text, "third");
  EXPECT_EQ(got[2].type, 62);
}

// A list with every tool and every field set differently writes, reads back equal, and writes
// again byte for byte.
TEST(DrawingFile, EveryToolRoundTrips) {
  std::vector<DrawingObject> list;
  for (int t = 1; t <= kToolCount; ++t) {
    // Values that six decimals hold exactly, so that equality is exact.
    DrawingObject o = drawing(t, 100.5 + t, 12 + t * 0.0625, 120.25 - t, 13.5, t * 0.125, -1.5);
    o.color = creationColor(t) ^ t;
    o.text = t % 3 == 0 ? "" : t % 3 == 1 ? "文字 注释 |x" : std::string(63, 'a' + char(t % 26));
    o.lineWidth = 1 + t % 3;
    o.lineStyle = t % 4;
    o.extendMode = t % 4;
    o.arrowMode = t % 3;
    o.fillColor = t % 2 ? -1 : 0x0080FF;
    o.locked = t % 5 == 0;
    o.visible = t % 7 != 0;
    o.count = t == 28 ? 8 : t;
    o.ratio = t == 32 ? 1.618 : t / 8.0;
    list.push_back(o);
  }
  const std::string once = encodeDrawings(list);
  const std::vector<DrawingObject> back = decodeDrawings(once);
  ASSERT_EQ(back.size(), list.size());
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(back[i], list[i]) << "tool " << i + 1;
  EXPECT_EQ(back[27].count, 8);
  EXPECT_DOUBLE_EQ(back[31].ratio, 1.618);
  EXPECT_EQ(encodeDrawings(back), once);

  // Through the file: save, load into a fresh state, save again.
  TempDir exe("zordrawround");
  Drawings d;
  d.exeDir = exe.path();
  d.drawings["600519"] = list;
  d.drawingsLoaded.insert("600519");
  std::string message;
  ASSERT_TRUE(saveDrawings(d, "600519", message)) << message;
  const std::string file = exe.read("drawings/600519.txt");
  EXPECT_EQ(file, once);
  Drawings e;
  e.exeDir = exe.path();
  loadDrawings(e, "600519");
  ASSERT_TRUE(saveDrawings(e, "600519", message));
  EXPECT_EQ(exe.read("drawings/600519.txt"), file);
}

TEST(DrawingFile, LinesAsWritten) {
  DrawingObject o = drawing(1, 100.5, 12.34, 120.5, 13.56);
  o.color = creationColor(1);
  EXPECT_EQ(encodeDrawingLine(o), kTrendLine);
  // Coordinates of hundreds of digits are written whole and read back.
  o.p1 = 1e300;
  const std::string big = encodeDrawingLine(o);
  EXPECT_GT(big.size(), 300u);
  ASSERT_EQ(decodeDrawings(big).size(), 1u);
  EXPECT_EQ(encodeDrawings(decodeDrawings(big)), big);
  // Numbers that are not finite are never written.
  o.p1 = std::nan("");
  EXPECT_EQ(encodeDrawings({o}), "");
}

TEST(DrawingFile, FailedSaveKeepsTheFileAndSaysSo) {
  TempDir exe("zordrawfail");
  exe.write("drawings/600000.txt", kTrendLine);
  exe.mkdir("drawings/600000.txt.tmp");  // the temporary file cannot be created
  Drawings d;
  d.exeDir = exe.path();
  std::string message;
  EXPECT_TRUE(deleteDrawing(d, "600000", 0, message));
  EXPECT_EQ(message, "画线保存失败：无法写入 600000.txt。");
  EXPECT_EQ(exe.read("drawings/600000.txt"), kTrendLine);
  EXPECT_TRUE(drawingList(d, "600000")->empty());  // the change stays in memory

  struct Case {
    std::string exeDir;
    const char* code;
    bool ok;
    const char* message;
  } cases[] = {
      {"", "600000", false, "画线保存失败：无法写入 600000.txt。"},
      {exe.path(), "../600000", false, "画线保存失败：无法写入 ../600000.txt。"},
      {exe.path(), "", true, ""},  // no instrument, nothing to write
  };
  for (const Case& c : cases) {
    Drawings e;
    e.exeDir = c.exeDir;
    std::string m;
    EXPECT_EQ(saveDrawings(e, c.code, m), c.ok) << c.code;
    EXPECT_EQ(m, c.message);
  }
}

}  // namespace
}  // namespace zor
