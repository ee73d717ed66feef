// The one guarded JSON parser and the typed accessors over what it gives:
// nothing may throw or crash, and whatever the program writes must read back.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "config/JsonValue.h"
#include "platform/core/JsonText.h"

namespace {

// Visits every value the way the readers do: typed reads, members, elements.
void Walk(const Json::Value& v, int depth) {
  JsonInt(v);
  JsonBool(v);
  JsonString(v);
  JsonArraySize(v);
  JsonMember(v, "Device");
  JsonElement(v, 0);
  if (depth > 64) return;
  if (v.isArray()) {
    for (Json::ArrayIndex i = 0; i < v.size() && i < 64; ++i) Walk(JsonElement(v, i), depth + 1);
  } else if (v.isObject()) {
    for (const std::string& name : v.getMemberNames()) Walk(JsonMember(v, name.c_str()), depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Json::Value root;
  std::string error;
  if (!platform::ParseJsonText(text, root, &error)) return 0;
  Walk(root, 0);
  // Writable copies, as the setters change documents in place.
  Json::Value copy = root;
  JsonArrayElement(JsonObjectMember(copy, "Device"), 2) = 1;
  // Read back as a file is: up to the first zero byte.
  std::string written = platform::StyledJsonText(root);
  written.resize(std::min(written.find('\0'), written.size()));
  Json::Value again;
  if (!platform::ParseJsonText(written, again)) std::abort();
  return 0;
}
