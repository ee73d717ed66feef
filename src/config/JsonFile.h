#pragma once
#include <json/json.h>

#include <cstddef>
#include <string>

#include "platform/core/StoredFile.h"

// Reading and writing the program's JSON documents. Every document is read
// leniently (comments allowed) and written whole in the styled writer's form,
// through a temporary file and a rename so a crash never leaves half a file.

// The file helpers are those of platform/core (StoredFile, JsonText), shared
// with the settings store and the lab; this is their face for the documents.

// Files larger than this read as empty text: no stored document comes near it,
// and a runaway file must not be pulled into memory.
constexpr std::size_t kMaxJsonFileSize = platform::kMaxStoredFileSize;

// The file's bytes (up to a first zero byte), or empty text when it is missing,
// unreadable, a folder, or larger than kMaxJsonFileSize.
std::string ReadJsonText(const std::string& path);

// The parsed text, or null when it is empty or does not parse.
Json::Value ParseJsonText(const std::string& text);

// ParseJsonText(ReadJsonText(path)).
Json::Value ReadJsonFile(const std::string& path);

// Why a document could not be used, for messages where a person named the file.
enum class JsonReadStatus { Ok, Missing, NotAFile, TooLarge, Unreadable, NotJson };
// Reads and parses; root is null unless Ok. why gets a short reason.
JsonReadStatus ReadJsonDocument(const std::string& path, Json::Value& root, std::string* why = nullptr);

// The exact bytes WriteJsonFile puts on disk: the styled writer's text plus
// one line end.
std::string StyledJsonText(const Json::Value& value);

// Writes the value as the whole file. The text goes to a temporary file in the
// same folder, is flushed to disk and renamed over the target, so on any
// failure the old file stays as it was. Returns false on failure.
bool WriteJsonFile(const std::string& path, const Json::Value& value);

// The same mechanism for any bytes the program stores whole.
using platform::WriteFileAtomically;

// Before a file that does not read as a JSON object is rebuilt from defaults:
// moves it aside to path + ".broken" (".broken.2", ".broken.3"... when earlier
// copies are there, which are never overwritten) so the user's bytes are not
// destroyed. Returns true when a file was moved.
bool SetAsideUnreadableFile(const std::string& path);

// Local time as "%d_%02d_%02d_%02d_%02d_%02d_%03d"; used as new identifiers.
std::string MakeTimeStamp();

// The file name of a path without its folder and its last extension.
std::string FileTitleOf(const std::string& path);

// The write steps' test hooks (rename, durability, failing the n-th step).
namespace jsonfile_testing = platform::storedfile_testing;
