#pragma once
#include <json/json.h>

#include <string>

namespace platform {

// The one guarded JSON parser of the program. jsoncpp throws on nesting deeper
// than its limit (and its value accessors throw on numbers out of range); no
// exception ever leaves here, and every JSON document the program reads comes
// through this function.

// Lenient: comments are allowed and kept, the root may be any value. False
// (root null) when the text is empty or does not parse; the reason goes to
// error when given.
bool ParseJsonText(const std::string& text, Json::Value& root, std::string* error = nullptr);

// The exact bytes the program stores for a JSON value: the styled writer's
// text plus one line end.
std::string StyledJsonText(const Json::Value& value);

}  // namespace platform
