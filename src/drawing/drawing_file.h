// The drawings file of one instrument: "<exeDir>/drawings/<name>.txt", one drawing per line in
// list order, each line ending in CR LF:
//
//   type x1 p1 x2 p2 x3 p3 color lineWidth lineStyle extendMode arrowMode fillColor locked
//   visible count ratio |text
//
// seventeen values separated by single spaces (the six coordinates and `ratio` with six
// decimals, the rest decimal integers; colours packed, fillColor -1 for none, locked and
// visible 0 or 1), then " |" and the text, possibly empty. Example, a trend line in orange:
//
//   1 100.500000 12.340000 120.500000 13.560000 0.000000 0.000000 37119 1 0 0 0 -1 0 1 0 0.000000 |
//
// Reading is lenient: LF alone ends a line too (a line is never split, however long), a
// leading UTF-8 byte-order mark is skipped, a NUL ends a line's content, the values are read
// up to the first '|' (integers as integers, reals as reals, as many as are there), and a
// line needs at least the first eight values (through `color`); missing later values keep
// their defaults. Lines with a type outside 1..64 or a value that is not a
// finite number are skipped. Values are brought into range: style, extension and arrow values
// the program does not know become 0, the width is held to 1..3, `count` to 0..64, colours to
// 0..0xFFFFFF, and a negative fill to -1 (none). The text is what follows the first '|' up to
// a CR, cut to 63 bytes at a character boundary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_object.h"

namespace zor {

// The folder of the drawings files: "<exeDir>/drawings".
std::string drawingsDirectory(std::string_view exeDir);

// The name (without ".txt") of the file that holds `code`'s drawings in `dir`: the first of
// the candidates whose file exists, else the last-listed default. A code of more than two
// characters starting with "sh", "sz" or "bj" (either case) tries itself and the bare code,
// defaulting to the bare code; any other code tries itself, "sz" + code and "sh" + code,
// defaulting to itself. So a file kept under a prefixed name is read and rewritten in place.
std::string drawingFileName(std::string_view dir, std::string_view code);

// True when `code` can name a file: 1..31 ASCII letters, digits, '_' or '-'.
bool isDrawingCode(std::string_view code);

// The file's bytes for `list`. Drawings with a non-finite number are left out (they could not
// be read back).
std::string encodeDrawings(const std::vector<DrawingObject>& list);

// The drawings of a file's bytes, at most `maxDrawings` of them.
std::vector<DrawingObject> decodeDrawings(std::string_view bytes, size_t maxDrawings = 10000);

// One line as written (with its CR LF).
std::string encodeDrawingLine(const DrawingObject& o);

}  // namespace zor
