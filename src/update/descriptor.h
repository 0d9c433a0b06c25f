// The update descriptor "version.json": a JSON object whose top-level string members ver, url,
// sha256 and note describe the offered executable, for example
//
//   {"ver": "1.2.0", "url": "zor_terminal_v1.2.0.exe",
//    "sha256": "9f86d081...", "note": "修正了……"}
//
// ver    dotted decimal version of the offered executable (required)
// url    its address, absolute (with "://") or relative to the descriptor's directory (required)
// sha256 the file's SHA-256 as 64 hex digits; case, spaces and tabs do not matter (required
//        before anything is downloaded)
// note   release notes shown to the user
//
// Other members, and members that are not strings, are ignored.
#pragma once

#include <string>
#include <string_view>

namespace zor {

struct Descriptor {
  // Empty when the member is absent, empty, or not a string.
  std::string ver, url, sha256, note;
};

// Reads the members from `text`. Escapes are decoded by the JSON reader, and only members of
// the outer object count: a "url" written inside a note or a nested object is no url. A text
// that is not a JSON object (malformed, cut short, an array) gives all members empty.
Descriptor parseDescriptor(std::string_view text);

}  // namespace zor
