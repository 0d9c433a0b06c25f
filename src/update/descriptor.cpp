#include "update/descriptor.h"

#include <nlohmann/json.hpp>

namespace zor {

Descriptor parseDescriptor(std::string_view text) {
  Descriptor d;
  // The non-throwing parse: malformed input gives a discarded value.
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return d;
  auto member = [&doc](const char* key, std::string& out) {
    auto it = doc.find(key);
    if (it != doc.end() && it->is_string()) out = it->get_ref<const std::string&>();
  };
  member("ver", d.ver);
  member("url", d.url);
  member("sha256", d.sha256);
  member("note", d.note);
  return d;
}

}  // namespace zor
