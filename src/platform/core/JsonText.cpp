#include "platform/core/JsonText.h"

#include <exception>

namespace platform {

bool ParseJsonText(const std::string& text, Json::Value& root, std::string* error) {
  root = Json::Value();
  if (text.empty()) {
    if (error) *error = "empty file";
    return false;
  }
  try {
    Json::Reader reader;  // comments allowed and kept
    Json::Value parsed;
    if (!reader.parse(text, parsed, true)) {
      if (error) *error = reader.getFormattedErrorMessages();
      return false;
    }
    root = std::move(parsed);
    return true;
  } catch (const std::exception& e) {
    // Nesting deeper than the parser's stack limit.
    if (error) *error = std::string("not usable: ") + e.what();
  } catch (...) {
    if (error) *error = "not usable";
  }
  root = Json::Value();
  return false;
}

std::string StyledJsonText(const Json::Value& value) {
  Json::StyledWriter writer;
  return writer.write(value) + "\n";
}

}  // namespace platform
