#pragma once
#include <json/json.h>

#include <array>
#include <cstdint>
#include <string>

// The four music lighting styles the audio companion colours its frames with.
struct MusicStyleSettings {
  static constexpr int kStyles = 4;
  static constexpr int kComponentMax = 9;  // the music window's slider range
  std::uint8_t style = 0;                  // 0..3
  std::array<std::string, kStyles> names;
  std::array<std::uint8_t, kStyles * 3> colours{};  // red, green, blue of style 0, then 1, 2, 3

  std::uint8_t Red(int s) const { return colours[static_cast<std::size_t>(s) * 3]; }
  std::uint8_t Green(int s) const { return colours[static_cast<std::size_t>(s) * 3 + 1]; }
  std::uint8_t Blue(int s) const { return colours[static_cast<std::size_t>(s) * 3 + 2]; }
  bool operator==(const MusicStyleSettings&) const = default;
};

// "AudioFile.json": the music styles in the user data folder, first made from
// the shipped default copy. Its "Device" object is kept as read, so members
// this program does not know survive a save.
class MusicStyleFile {
 public:
  static constexpr char kFileName[] = "AudioFile.json";

  // Empty paths mean the usual places (user data folder, default data folder).
  explicit MusicStyleFile(std::string path = std::string(), std::string defaultPath = std::string());

  // Reads the user file. When it has no "Device" object (missing, damaged,
  // another document) the user's bytes are moved aside and the default copy is
  // written in its place. Returns the styles read, which become the current ones.
  const MusicStyleSettings& Load();
  // The styles of the document read last (fresh ones when there is none).
  MusicStyleSettings Read() const;
  // The styles become the current ones and the document's "AudioLightInfo";
  // the file is rewritten with its other members kept. False when the write failed.
  bool Store(const MusicStyleSettings& settings);
  // The user file becomes the default copy again; returns the styles it holds.
  const MusicStyleSettings& Reset();

  const MusicStyleSettings& Current() const { return m_current; }
  const std::string& Path() const { return m_path; }
  const std::string& DefaultPath() const { return m_defaultPath; }

  // The record as the file's "AudioLightInfo" object, and back. Integers keep
  // their low 8 bits; a style outside 0..3 reads as style 0.
  static Json::Value ToJson(const MusicStyleSettings& settings);
  static MusicStyleSettings FromJson(const Json::Value& info);

 private:
  void CopyDefault();

  std::string m_path, m_defaultPath;
  Json::Value m_document;  // the "Device" object
  MusicStyleSettings m_current;
};
