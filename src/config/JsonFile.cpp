/*
 * Wraps the platform stored-file and JSON-text helpers with the document conventions. Text is cut
 * at its first zero byte before parsing. Read failures collapse either to empty text
 * (ReadJsonText, ReadJsonFile) or to a JsonReadStatus with a short reason (ReadJsonDocument).
 */
#include "config/JsonFile.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/core/JsonText.h"

std::string ReadJsonText(const std::string& path) {
  std::string text;
  if (platform::ReadStoredFile(path, text) != platform::FileReadStatus::Ok) return {};
  // Bytes from the first zero byte on are dropped, so text followed by zero padding still parses.
  const auto zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

Json::Value ParseJsonText(const std::string& text) {
  Json::Value root;
  platform::ParseJsonText(text, root);
  return root;
}

Json::Value ReadJsonFile(const std::string& path) { return ParseJsonText(ReadJsonText(path)); }

JsonReadStatus ReadJsonDocument(const std::string& path, Json::Value& root, std::string* why) {
  root = Json::Value();
  std::string text;
  const platform::FileReadStatus read = platform::ReadStoredFile(path, text);
  if (read != platform::FileReadStatus::Ok) {
    if (why) *why = platform::FileReadStatusText(read);
    switch (read) {
      case platform::FileReadStatus::Missing: return JsonReadStatus::Missing;
      case platform::FileReadStatus::NotAFile: return JsonReadStatus::NotAFile;
      case platform::FileReadStatus::TooLarge: return JsonReadStatus::TooLarge;
      // Every other read status maps to Unreadable.
      default: return JsonReadStatus::Unreadable;
    }
  }
  const auto zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  std::string error;
  if (!platform::ParseJsonText(text, root, &error)) {
    // The parser's own message in error is not passed on; why gets only this fixed text.
    if (why) *why = "not a JSON document";
    return JsonReadStatus::NotJson;
  }
  return JsonReadStatus::Ok;
}

std::string StyledJsonText(const Json::Value& value) { return platform::StyledJsonText(value); }

bool WriteJsonFile(const std::string& path, const Json::Value& value) {
  return platform::WriteFileAtomically(path, StyledJsonText(value));
}

bool SetAsideUnreadableFile(const std::string& path) {
  struct stat st {};
  // An empty path, a stat failure, a folder or other non-regular entry, and a zero-length file all
  // return false without moving anything.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
  // A file that already parses as an object stays in place.
  if (ReadJsonFile(path).isObject()) return false;
  return !platform::SetFileAside(path).empty();
}

std::string MakeTimeStamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  // Milliseconds within the current second: 12345 ms since the epoch gives 345.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm {};
  // localtime_r fills this local tm instead of a shared buffer; tm_year counts from 1900 and
  // tm_mon from 0, hence the +1900 and +1 below.
  localtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d_%02d_%02d_%02d_%02d_%02d_%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

std::string FileTitleOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  // dot != 0 keeps names that only start with a dot: "dir/.hidden" gives ".hidden", while
  // "a\\b.c.json" gives "b.c".
  if (dot != std::string::npos && dot != 0) name.resize(dot);
  return name;
}
