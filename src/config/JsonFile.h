#pragma once
#include <json/json.h>

#include <cstddef>
#include <string>

// Reading and writing the program's JSON documents. Every document is read
// leniently (comments allowed) and written whole in the styled writer's form,
// through a temporary file and a rename so a crash never leaves half a file.

// Files larger than this read as empty text: no stored document comes near it,
// and a runaway file must not be pulled into memory.
constexpr std::size_t kMaxJsonFileSize = 16u * 1024u * 1024u;

// The file's bytes (up to a first zero byte), or empty text when it is missing,
// unreadable, a folder, or larger than kMaxJsonFileSize.
std::string ReadJsonText(const std::string& path);

// The parsed text, or null when it is empty or does not parse.
Json::Value ParseJsonText(const std::string& text);

// ParseJsonText(ReadJsonText(path)).
Json::Value ReadJsonFile(const std::string& path);

// The exact bytes WriteJsonFile puts on disk: the styled writer's text plus
// one line end.
std::string StyledJsonText(const Json::Value& value);

// Writes the value as the whole file. The text goes to a temporary file in the
// same folder, is flushed to disk and renamed over the target, so on any
// failure the old file stays as it was. Returns false on failure.
bool WriteJsonFile(const std::string& path, const Json::Value& value);

// The same mechanism for any bytes the program stores whole.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// Before a file that does not read as a JSON object is rebuilt from defaults:
// moves it aside to path + ".broken" so the user's bytes are not destroyed.
// Returns true when a file was moved.
bool SetAsideUnreadableFile(const std::string& path);

// Local time as "%d_%02d_%02d_%02d_%02d_%02d_%03d"; used as new identifiers.
std::string MakeTimeStamp();

// The file name of a path without its folder and its last extension.
std::string FileTitleOf(const std::string& path);

namespace jsonfile_testing {
// Replaces the final rename of WriteFileAtomically (nullptr restores rename(2)), so
// tests can interrupt a write at its last step.
using RenameFn = int (*)(const char* from, const char* to);
void SetRenameFunction(RenameFn fn);
// Skips the flushes to disk; for tests that write many files and do not
// test durability. On by default.
void SetDurableWrites(bool durable);
}  // namespace jsonfile_testing
