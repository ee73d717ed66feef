#include "platform/core/JsonText.h"

#include <exception>
#include <vector>

namespace platform {
namespace {

constexpr Json::CommentPlacement kPlacements[] = {Json::commentBefore, Json::commentAfterOnSameLine,
                                                   Json::commentAfter};

// Comments are kept when a document is read and written back, but two kinds
// would make the written text unreadable: a comment ending in a blank (the
// styled writer then takes the blank for indentation and puts the next token
// on the comment's line, inside it), and one holding a zero byte (reading
// stops at the first zero byte). Both are cleaned before writing: zero bytes
// become blanks, trailing blanks go.
bool CommentNeedsCleaning(const std::string& c) {
  return c.find('\0') != std::string::npos || (!c.empty() && (c.back() == ' ' || c.back() == '\t'));
}

std::string CleanComment(std::string c) {
  // A blank, not nothing: dropping the zero of "*\0/" would end a block
  // comment early.
  for (char& ch : c)
    if (ch == '\0') ch = ' ';
  while (!c.empty() && (c.back() == ' ' || c.back() == '\t')) c.pop_back();
  return c;
}

// Walks the tree without recursion: documents may nest as deep as the parser allows.
template <typename Value, typename Visit>
void ForEachValue(Value& root, Visit visit) {
  std::vector<Value*> stack{&root};
  while (!stack.empty()) {
    Value* v = stack.back();
    stack.pop_back();
    if (!visit(*v)) return;
    if (v->isArray() || v->isObject())
      for (auto it = v->begin(); it != v->end(); ++it) stack.push_back(&*it);
  }
}

bool HasCommentsToClean(const Json::Value& root) {
  bool found = false;
  ForEachValue(root, [&](const Json::Value& v) {
    for (Json::CommentPlacement p : kPlacements)
      if (v.hasComment(p) && CommentNeedsCleaning(v.getComment(p))) found = true;
    return !found;
  });
  return found;
}

void CleanComments(Json::Value& root) {
  ForEachValue(root, [](Json::Value& v) {
    for (Json::CommentPlacement p : kPlacements) {
      if (!v.hasComment(p) || !CommentNeedsCleaning(v.getComment(p))) continue;
      const std::string cleaned = CleanComment(v.getComment(p));
      // A comment must start with '/'; one cleaned down to nothing is dropped.
      v.setComment(cleaned.empty() || cleaned[0] != '/' ? std::string() : cleaned, p);
    }
    return true;
  });
}

}  // namespace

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
  if (!HasCommentsToClean(value)) return writer.write(value) + "\n";
  Json::Value cleaned = value;
  CleanComments(cleaned);
  return writer.write(cleaned) + "\n";
}

}  // namespace platform
