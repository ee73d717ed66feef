/*
 * Keeps the colour picker's twenty presets and twenty collected slots in memory and in a JSON
 * file. Load clears every slot, applies the shipped default copy and then the user's copy, so each
 * slot ends up with the user's value when it parses and with the default's otherwise. Save writes
 * the slots back into the same document Load kept, so members this code does not manage survive.
 * Colours move between numbers and text through FormatColour and ParseColour. Without a prior
 * Load, Save starts from an empty object.
 */
#include "config/ColourOptionFile.h"

#include <cstdio>

#include "platform/core/StoredFile.h"

#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"

namespace {
const char kInfo[] = "coloroptioninfo";
const char kPresets[] = "palletDialogcoloroption";
const char kPresetSel[] = "palletDialogcoloroption_selectitem";
const char kCollected[] = "palletDialogcollectcoloroption";
const char kCollectedSel[] = "palletDialogcollectcoloroption_selectitem";

// A document counts as a colour file only when its info member is an object; any other shape makes
// Load fall back to the default copy.
bool IsColourDocument(const Json::Value& doc) { return JsonMember(doc, kInfo).isObject(); }
bool InRange(int i) { return i >= 0 && i < ColourOptionFile::kSlots; }
}  // namespace

ColourOptionFile::ColourOptionFile(std::string path, std::string defaultPath)
    : m_path(std::move(path)), m_defaultPath(std::move(defaultPath)) {
  // With no user data folder the path stays empty: Load then uses only the default copy and Save
  // refuses to write.
  if (m_path.empty()) {
    const std::string folder = UserDataFolder();
    if (!folder.empty()) m_path = folder + kFileName;
  }
  if (m_defaultPath.empty()) m_defaultPath = DefaultDataFolder() + kFileName;
}

std::string ColourOptionFile::FormatColour(std::uint32_t colour) {
  // Nine bytes hold eight digits plus the terminator, e.g. 0xFF000000 gives "FF000000".
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(colour));
  return text;
}

std::optional<std::uint32_t> ColourOptionFile::ParseColour(const std::string& text) {
  // More than eight digits could not fit in 32 bits, so such text is rejected; fewer digits are
  // accepted, e.g. "FF" gives 0x000000FF.
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  return v;
}

// A slot is overwritten only when its text parses, which lets a second call layer the user's file
// over the defaults; the collected selection is never read here.
void ColourOptionFile::Apply(const Json::Value& info) {
  const Json::Value& presets = JsonMember(info, kPresets);
  const Json::Value& collected = JsonMember(info, kCollected);
  for (int i = 0; i < kSlots; ++i) {
    const Json::ArrayIndex ai = static_cast<Json::ArrayIndex>(i);
    if (auto c = ParseColour(JsonString(JsonMember(JsonElement(presets, ai), "color")))) m_presets[i] = *c;
    const Json::Value& slot = JsonElement(collected, ai);
    if (auto c = ParseColour(JsonString(JsonMember(slot, "color")))) {
      m_collected[i] = Collected{*c, JsonString(JsonMember(slot, "UserData")) == "1"};
    }
  }
  const Json::Value& sel = JsonMember(info, kPresetSel);
  // A selection that is not an integer or lies outside 0..19 leaves the previous value in place,
  // which is 4 after a reset.
  if (sel.isIntegral() && InRange(JsonInt(sel, -1))) m_presetSelection = JsonInt(sel);
}

bool ColourOptionFile::Load() {
  // The reset makes a slot that neither file supplies end up empty instead of keeping a value from
  // an earlier load.
  m_presets.fill(std::nullopt);
  m_collected.fill(std::nullopt);
  m_presetSelection = 4;
  m_collectedSelection = -1;

  const Json::Value defaults = ReadJsonFile(m_defaultPath);
  Json::Value doc = m_path.empty() ? Json::Value() : ReadJsonFile(m_path);
  if (!IsColourDocument(doc)) {
    if (!m_path.empty()) {
      // Keep the user's bytes when they are there but unusable. A JSON object
      // without the colour member is set aside too: it is about to be replaced.
      if (!SetAsideUnreadableFile(m_path) && doc.isObject()) platform::SetFileAside(m_path);
      if (IsColourDocument(defaults)) WriteJsonFile(m_path, defaults);
    }
    // From here on the defaults stand in for the user's document, so the second Apply below
    // repeats the first.
    doc = defaults;
  }
  if (IsColourDocument(defaults)) Apply(JsonMember(defaults, kInfo));
  m_doc = doc;
  if (!IsColourDocument(doc)) return false;
  // The user's own values win over the default copy, slot by slot.
  Apply(JsonMember(doc, kInfo));
  return true;
}

bool ColourOptionFile::Save() {
  if (m_path.empty()) return false;
  if (!m_doc.isObject()) m_doc = Json::Value(Json::objectValue);
  Json::Value& info = JsonObjectMember(m_doc, kInfo);
  Json::Value& presets = JsonObjectMember(info, kPresets);
  Json::Value& collected = JsonObjectMember(info, kCollected);
  for (int i = 0; i < kSlots; ++i) {
    const Json::ArrayIndex ai = static_cast<Json::ArrayIndex>(i);
    // Empty slots are skipped, so whatever the document already holds at that position is written
    // back unchanged.
    if (m_presets[i]) {
      Json::Value& p = JsonArrayElement(presets, ai);
      if (!p.isObject()) p = Json::Value(Json::objectValue);
      p["color"] = FormatColour(*m_presets[i]);
    }
    if (m_collected[i]) {
      Json::Value& c = JsonArrayElement(collected, ai);
      if (!c.isObject()) c = Json::Value(Json::objectValue);
      c["color"] = FormatColour(m_collected[i]->colour);
      c["UserData"] = m_collected[i]->filled ? "1" : "0";
    }
  }
  // Both selections are written on every save, including -1 when no collected slot is chosen.
  info[kPresetSel] = m_presetSelection;
  info[kCollectedSel] = m_collectedSelection;
  return WriteJsonFile(m_path, m_doc);
}

std::optional<std::uint32_t> ColourOptionFile::Preset(int i) const {
  return InRange(i) ? m_presets[i] : std::nullopt;
}

void ColourOptionFile::SetPreset(int i, std::uint32_t colour) {
  if (InRange(i)) m_presets[i] = colour;
}

std::optional<ColourOptionFile::Collected> ColourOptionFile::CollectedSlot(int i) const {
  return InRange(i) ? m_collected[i] : std::nullopt;
}

bool ColourOptionFile::Collect(int i, std::uint32_t colour) {
  if (!InRange(i)) return false;
  // Collecting overwrites any earlier colour in the slot and always marks it filled.
  m_collected[i] = Collected{colour, true};
  return true;
}
