#pragma once
#include <json/json.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The colour picker's saved colours: twenty presets and twenty collected
// slots, kept in "color_option_info.config" in the user data folder and
// created from the shipped default copy on first use.
class ColourOptionFile {
 public:
  static constexpr int kSlots = 20;
  static constexpr char kFileName[] = "color_option_info.config";

  struct Collected {
    std::uint32_t colour = 0xFF000000;
    bool filled = false;  // "UserData" == "1"
  };

  // Empty paths mean the usual places (user data folder, default data folder).
  explicit ColourOptionFile(std::string path = std::string(), std::string defaultPath = std::string());

  // Reads the file. When it is missing or not a colour document, the default
  // copy is read and written in its place (an unreadable user file is first
  // moved aside). Slots the file lacks or holds with the wrong type take the
  // default copy's value. Returns false when neither file gave a document.
  bool Load();
  // Writes presets, collected slots and both selections; other members of
  // the document are kept.
  bool Save();

  // Preset i, when a file gave one.
  std::optional<std::uint32_t> Preset(int i) const;
  void SetPreset(int i, std::uint32_t colour);
  int PresetSelection() const { return m_presetSelection; }
  void SetPresetSelection(int i) { m_presetSelection = i; }

  std::optional<Collected> CollectedSlot(int i) const;
  // Puts a colour into slot i and marks it filled.
  bool Collect(int i, std::uint32_t colour);
  // -1 after every load: the picker opens with no slot chosen.
  int CollectedSelection() const { return m_collectedSelection; }
  void SetCollectedSelection(int i) { m_collectedSelection = i; }

  const std::string& Path() const { return m_path; }

  // Eight upper-case hex digits, alpha first; and back (1 to 8 hex digits).
  static std::string FormatColour(std::uint32_t colour);
  static std::optional<std::uint32_t> ParseColour(const std::string& text);

 private:
  void Apply(const Json::Value& info);

  std::string m_path, m_defaultPath;
  Json::Value m_doc;
  std::array<std::optional<std::uint32_t>, kSlots> m_presets{};
  std::array<std::optional<Collected>, kSlots> m_collected{};
  int m_presetSelection = 4;
  int m_collectedSelection = -1;
};
