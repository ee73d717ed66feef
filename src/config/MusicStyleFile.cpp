/*
 * Holds the music lighting styles stored under "Device"/"AudioLightInfo" in "AudioFile.json". Load
 * reads the user file and falls back to the default copy through CopyDefault when the "Device"
 * object is missing. m_document keeps the whole "Device" object, and m_current the decoded styles.
 * Store re-reads the file so other root members survive, and replaces only "Device".
 */
#include "config/MusicStyleFile.h"

#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "platform/core/StoredFile.h"

namespace {
const char kDevice[] = "Device";
const char kInfo[] = "AudioLightInfo";
const char kStyle[] = "nAudioStyle";
const char* const kNameKeys[] = {"nStyleName1", "nStyleName2", "nStyleName3", "nStyleName4"};
const char* const kColourKeys[] = {"nStyleR0", "nStyleG0", "nStyleB0", "nStyleR1", "nStyleG1", "nStyleB1",
                                   "nStyleR2", "nStyleG2", "nStyleB2", "nStyleR3", "nStyleG3", "nStyleB3"};

// Only the low byte is kept: 257 reads as 1.
std::uint8_t LowByte(const Json::Value& v) { return static_cast<std::uint8_t>(JsonInt(v) & 0xFF); }
}  // namespace

MusicStyleFile::MusicStyleFile(std::string path, std::string defaultPath)
    : m_path(std::move(path)), m_defaultPath(std::move(defaultPath)) {
  // When no user data folder is known, m_path stays empty. Load then reads nothing and Store
  // writes nothing.
  if (m_path.empty()) {
    const std::string folder = UserDataFolder();
    if (!folder.empty()) m_path = folder + kFileName;
  }
  if (m_defaultPath.empty()) m_defaultPath = DefaultDataFolder() + kFileName;
}

Json::Value MusicStyleFile::ToJson(const MusicStyleSettings& s) {
  Json::Value info(Json::objectValue);
  info[kStyle] = s.style;
  // Names and the twelve colour components go under fixed keys by position, so colours[3] lands in
  // "nStyleR1".
  for (int i = 0; i < MusicStyleSettings::kStyles; ++i) info[kNameKeys[i]] = s.names[static_cast<std::size_t>(i)];
  for (std::size_t i = 0; i < s.colours.size(); ++i) info[kColourKeys[i]] = s.colours[i];
  return info;
}

MusicStyleSettings MusicStyleFile::FromJson(const Json::Value& info) {
  MusicStyleSettings s;
  if (!info.isObject()) return s;
  s.style = LowByte(JsonMember(info, kStyle));
  // The program only ever writes 0..3; anything else would index past the colours.
  if (s.style >= MusicStyleSettings::kStyles) s.style = 0;
  for (int i = 0; i < MusicStyleSettings::kStyles; ++i)
    s.names[static_cast<std::size_t>(i)] = JsonString(JsonMember(info, kNameKeys[i]));
  for (std::size_t i = 0; i < s.colours.size(); ++i) s.colours[i] = LowByte(JsonMember(info, kColourKeys[i]));
  return s;
}

void MusicStyleFile::CopyDefault() {
  const Json::Value root = ReadJsonFile(m_defaultPath);
  // m_document becomes null when the default lacks a "Device" object, so Read afterwards returns
  // fresh settings.
  m_document = JsonMember(root, kDevice).isObject() ? JsonMember(root, kDevice) : Json::Value();
  // Without a usable default there is nothing worth writing: the fresh styles stand.
  if (!m_path.empty() && m_document.isObject()) WriteJsonFile(m_path, root);
}

const MusicStyleSettings& MusicStyleFile::Load() {
  const Json::Value root = m_path.empty() ? Json::Value() : ReadJsonFile(m_path);
  if (JsonMember(root, kDevice).isObject()) {
    m_document = JsonMember(root, kDevice);
  } else {
    // Keep the user's bytes when they are there but unusable; they are about to be replaced.
    if (!m_path.empty() && !SetAsideUnreadableFile(m_path) && !root.isNull()) platform::SetFileAside(m_path);
    // CopyDefault writes the whole default root, not only "Device", over the user path.
    CopyDefault();
  }
  m_current = Read();
  return m_current;
}

MusicStyleSettings MusicStyleFile::Read() const { return FromJson(JsonMember(m_document, kInfo)); }

bool MusicStyleFile::Store(const MusicStyleSettings& settings) {
  m_current = settings;
  // The style is clamped here as well, because a caller may pass any byte.
  if (m_current.style >= MusicStyleSettings::kStyles) m_current.style = 0;
  if (!m_document.isObject()) m_document = Json::Value(Json::objectValue);
  m_document[kInfo] = ToJson(m_current);
  // The in-memory document and m_current are updated even without a path, so Current shows the new
  // styles although false is returned.
  if (m_path.empty()) return false;
  // Other members of the file stay as they are.
  Json::Value root = ReadJsonFile(m_path);
  // An unreadable or non-object file is replaced by a fresh object that holds only "Device".
  if (!root.isObject()) root = Json::Value(Json::objectValue);
  root[kDevice] = m_document;
  return WriteJsonFile(m_path, root);
}

const MusicStyleSettings& MusicStyleFile::Reset() {
  // If the default cannot be used, the user file is left as it is and fresh styles are returned.
  CopyDefault();
  m_current = Read();
  return m_current;
}
