// Program versions: dotted decimal numbers such as "8.10.0".
#pragma once

#include <string>
#include <string_view>

namespace zor {

// 1 when a is newer than b, 0 when equal, -1 when older. Fields are compared one by one as
// decimal numbers; characters other than digits inside a field are ignored and a missing field
// counts as 0, so "8.2" equals "8.2.0" and "8.10.0" is newer than "8.9.5".
int compareVersions(std::string_view a, std::string_view b);

// An offered version goes into a file name, so it must be one to four fields of one to nine
// digits ("1.2.3"); anything else ("9:s", "9\..\x") is refused.
bool isValidOfferedVersion(std::string_view ver);

// "major.minor.build" of a version resource; "0.0.0" when it could not be read.
std::string formatLocalVersion(bool readable, unsigned major, unsigned minor, unsigned build);

// The running executable's file version as formatLocalVersion gives it. Builds without a
// version resource (the native build) give "0.0.0".
std::string localVersion();

}  // namespace zor
