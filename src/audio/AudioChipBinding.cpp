/*
 * Drives an audio chip through the configuration library's entry points, either loaded from a path
 * or supplied directly. StartAudio loads and initialises the library, builds the device list and
 * picks one playback and one recording device. It then reads their feature words and writes zero
 * defaults for properties that do not answer yet. Every property access goes through Call, which
 * fills the member value and extra buffers and passes the name widened to UTF-16. Reads return the
 * reply as text, which the locale-free parsers turn into numbers.
 */
#include "audio/AudioChipBinding.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "audio/ConfLibLoader.h"

namespace audio {

namespace {

// Playback device types, most preferred first.
constexpr int32_t kPlaybackTypes[] = {1, 12, 7, 4};
// The recording device is chosen by this type alone; kUsable is checked only for playback devices.
constexpr int32_t kRecordingType = 2;
constexpr int32_t kUsable = 1;

// Widens each byte to one UTF-16 unit, which fits the ASCII property names used here.
std::u16string Wide(const std::string& name) { return std::u16string(name.begin(), name.end()); }

// The text up to its terminating zero, at most `units` long.
std::u16string TextIn(const void* buffer, std::size_t units) {
  const auto* p = static_cast<const char16_t*>(buffer);
  std::size_t n = 0;
  while (n < units && p[n] != 0) ++n;
  return std::u16string(p, n);
}

// The ASCII part of a number's text: other units end it.
std::string Narrow(const std::u16string& text) {
  std::string s;
  for (char16_t c : text) {
    if (c == 0 || c > 0x7F) break;
    s += static_cast<char>(c);
  }
  // Only leading whitespace is dropped. from_chars stops at whatever follows the number, so u"  42
  // " still parses as 42.
  std::size_t start = s.find_first_not_of(" \t\r\n");
  return start == std::string::npos ? std::string() : s.substr(start);
}

// One property to default. The direction picks the device, the two extras say what Call puts in
// the extra buffer for the read check and for the write, and isFloat picks WriteFloat over
// WriteInteger.
struct DefaultRow {
  const char* name;
  AudioDirection direction;
  PropertyExtra readExtra;
  PropertyExtra writeExtra;
  bool isFloat;
};

constexpr auto P = AudioDirection::Playback;
constexpr auto R = AudioDirection::Recording;
constexpr auto kNone = PropertyExtra::None;
constexpr auto kAll = PropertyExtra::ChannelAll;
constexpr auto kFirst = PropertyExtra::ChannelFirst;
constexpr auto kSurround = PropertyExtra::SurroundRecord;

// What a fresh chip may not answer yet, in the order it is filled in; each
// default is 0 (a float 0.0 for the volumes).
const DefaultRow kDefaults[] = {
    {"VirtualSurroundEffectControl", P, kSurround, kSurround, false},
    {"Enable_ENC_LFX", R, kNone, kNone, false},
    {"VolumeControl", R, kAll, kAll, true},
    {"Enable_EQ_GFX", P, kNone, kNone, false},
    {"EQ_Slider1", P, kNone, kNone, false},
    {"EQ_Slider2", P, kNone, kNone, false},
    {"EQ_Slider3", P, kNone, kNone, false},
    {"EQ_Slider4", P, kNone, kNone, false},
    {"EQ_Slider5", P, kNone, kNone, false},
    {"EQ_Slider6", P, kNone, kNone, false},
    {"EQ_Slider7", P, kNone, kNone, false},
    {"EQ_Slider8", P, kNone, kNone, false},
    {"EQ_Slider9", P, kNone, kNone, false},
    {"EQ_Slider10", P, kNone, kNone, false},
    {"Enable_RFX_GFX", P, kNone, kNone, false},
    {"RFX_ENVIRONMENT", P, kNone, kNone, false},
    {"RFX_ROOMSIZE", P, kNone, kNone, false},
    {"MuteControl", R, kNone, kNone, false},
    {"VolumeScalarControl", R, kAll, kAll, true},
    {"AAVolumeControl", R, kFirst, kFirst, true},
    {"AAMuteControl", R, kNone, kNone, false},
    {"AAVolumeScalarControl", R, kFirst, kFirst, true},
    {"Enable_MAGICVOICE", R, kNone, kNone, false},
    {"MagicVoice_Selection", R, kNone, kNone, false},
};

}  // namespace

CAudioChipBinding::CAudioChipBinding(std::string libraryPath) : m_path(std::move(libraryPath)) {}

// With given entry points nothing is ever loaded; "(given)" only fills the path.
CAudioChipBinding::CAudioChipBinding(IConfLibEntryPoints& entries) : m_path("(given)"), m_entries(&entries) {}

CAudioChipBinding::~CAudioChipBinding() = default;

void CAudioChipBinding::Tell(const std::string& text) const {
  if (m_messages) m_messages(text);
}

bool CAudioChipBinding::LoadAudioLibrary() {
  // Already bound, whether given or loaded earlier, so a second start does not load again.
  if (m_entries) return true;
  auto loader = std::make_unique<CConfLibLoader>();
  if (!loader->Load(m_path)) {
    m_loadError = loader->Error();
    return false;
  }
  m_loadError.clear();
  // m_loader owns the loader and m_entries points at it, so the entries stay valid as long as the
  // binding does.
  m_loader = std::move(loader);
  m_entries = m_loader.get();
  return true;
}

CAudioChipBinding::StartResult CAudioChipBinding::StartAudio() {
  m_started = false;
  if (!LoadAudioLibrary()) return StartResult::NoLibrary;
  // An init failure is only reported. The device list is still built and may still find devices.
  if (m_entries->ConfLibInit() != 0) Tell(kInitFailedText);
  m_entries->CreateDeviceList();
  int32_t count = 0;
  m_entries->GetDeviceCount(kConfLibPlayback, &count);
  // Only playback devices decide the start; without a recording device the binding still counts as
  // started.
  if (count <= 0) return StartResult::NoDevices;
  SelectAudioDevices();
  InitAudioDefaults();
  m_started = true;
  return StartResult::Started;
}

void CAudioChipBinding::SelectAudioDevices() {
  m_playback = {};
  m_recording = {};
  m_featuresRead = false;
  if (!m_entries) return;
  int32_t count = 0;
  m_entries->GetDeviceCount(kConfLibPlayback, &count);
  bool found = false;
  // The outer loop is the preference order: every device is checked for type 1 before any is
  // checked for 12. For example, a usable type 7 and an unusable type 1 give the type 7 device.
  for (int32_t type : kPlaybackTypes) {
    for (int32_t i = 0; i < count && !found; ++i) {
      ConfLibDevice d{};
      m_entries->GetDeviceById(kConfLibPlayback, i, &d);
      if (d.type == type && d.state == kUsable) {
        m_playback.device = d;
        found = true;
      }
    }
    if (found) break;
  }
  count = 0;
  m_entries->GetDeviceCount(kConfLibRecording, &count);
  for (int32_t i = 0; i < count; ++i) {
    ConfLibDevice d{};
    m_entries->GetDeviceById(kConfLibRecording, i, &d);
    if (d.type == kRecordingType) {
      m_recording.device = d;
      break;
    }
  }
  // A record whose device was not found keeps its reset state; ReadSupportFeature skips any device
  // whose type is below 1.
  ReadSupportFeature(m_recording);
  ReadSupportFeature(m_playback);
  // Set even when a feature read failed, so Features then returns the words as they stand.
  m_featuresRead = true;
}

void CAudioChipBinding::ReadSupportFeature(AudioDeviceRecord& record) {
  if (!m_entries || record.device.type < 1) return;
  // Twice the usual size: some libraries write past the first 1024 bytes here.
  std::vector<char16_t> buffer(kBufferBytes, 0);
  void* pointer = buffer.data();
  const std::u16string name = Wide("GetSupportFeature");
  if (m_entries->PropertyControl(record.device, name.c_str(), &pointer, nullptr, kConfLibRead) != 0) return;
  const std::u16string text = TextIn(buffer.data(), buffer.size());
  std::vector<std::u16string> fields;
  std::u16string field;
  for (char16_t c : text) {
    // Empty fields are dropped, so "1,,2" yields two fields and the later indices shift.
    if (c == u',') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(field);
  if (static_cast<int>(fields.size()) < kMinFeatureFields) {
    Tell(kFeatureFailedText);
    return;
  }
  // Only fields 0, 4 and 6 are used. They go through the integer parser, so a non-number becomes
  // 0.
  record.featureA = static_cast<uint32_t>(TextToInteger(fields[0]));
  record.featureB = static_cast<uint32_t>(TextToInteger(fields[4]));
  record.featureC = static_cast<uint32_t>(TextToInteger(fields[6]));
}

void CAudioChipBinding::InitAudioDefaults() {
  for (const DefaultRow& row : kDefaults) {
    // A property that answers a read keeps its value; only one whose read fails is written with 0.
    if (ReadText(row.direction, row.name, row.readExtra)) continue;
    if (row.isFloat)
      WriteFloat(row.direction, row.name, 0.0f, row.writeExtra);
    else
      WriteInteger(row.direction, row.name, 0, row.writeExtra);
  }
}

AudioFeatures CAudioChipBinding::Features() const {
  if (!m_featuresRead) return {};
  // Only each device's first feature word feeds the features; featureB and featureC are not used
  // here.
  return AudioFeatures::FromWords(m_recording.featureA, m_playback.featureA);
}

const AudioDeviceRecord& CAudioChipBinding::RecordOf(AudioDirection direction) const {
  return direction == AudioDirection::Playback ? m_playback : m_recording;
}

int CAudioChipBinding::Call(AudioDirection direction, const std::string& name, PropertyExtra extra, int32_t set) {
  // The extra buffer is cleared on every call, so nothing from the previous property is passed
  // along.
  m_extra.fill(0);
  void* valuePointer = m_value.data();
  void* extraPointer = m_extra.data();
  switch (extra) {
    case PropertyExtra::None:
      break;
    case PropertyExtra::ChannelAll: {
      const int32_t channel = -1;
      std::memcpy(m_extra.data(), &channel, sizeof channel);
      break;
    }
    case PropertyExtra::ChannelFirst: {
      const int32_t channel = 0;
      std::memcpy(m_extra.data(), &channel, sizeof channel);
      break;
    }
    case PropertyExtra::SurroundRecord: {
      // For the surround property, the extra buffer carries a pointer to m_surround. Because
      // m_surround is a member, its three values stay valid through the call.
      m_surround = {4, -1, 0};
      const int32_t* record = m_surround.data();
      std::memcpy(m_extra.data(), &record, sizeof record);
      break;
    }
  }
  const std::u16string wide = Wide(name);
  // The extra argument is null for properties without an extra; set is kConfLibRead or
  // kConfLibWrite.
  return m_entries->PropertyControl(RecordOf(direction).device, wide.c_str(), &valuePointer,
                                    extra == PropertyExtra::None ? nullptr : &extraPointer, set);
}

std::optional<std::u16string> CAudioChipBinding::ReadText(AudioDirection direction, const std::string& name,
                                                          PropertyExtra extra) {
  if (!m_entries) return std::nullopt;
  // Zeroing the value before the read keeps an earlier, longer reply from showing through a
  // shorter one.
  m_value.fill(0);
  if (Call(direction, name, extra, kConfLibRead) != 0) return std::nullopt;
  // The last unit stays zero, so the text always ends inside the buffer.
  return TextIn(m_value.data(), kBufferBytes / sizeof(char16_t) - 1);
}

std::optional<double> CAudioChipBinding::ReadNumber(AudioDirection direction, const std::string& name,
                                                    PropertyExtra extra) {
  const auto text = ReadText(direction, name, extra);
  if (!text) return std::nullopt;
  return TextToNumber(*text);
}

std::optional<long> CAudioChipBinding::ReadInteger(AudioDirection direction, const std::string& name,
                                                   PropertyExtra extra) {
  const auto text = ReadText(direction, name, extra);
  if (!text) return std::nullopt;
  return TextToInteger(*text);
}

bool CAudioChipBinding::WriteInteger(AudioDirection direction, const std::string& name, int32_t value,
                                     PropertyExtra extra) {
  if (!m_entries) return false;
  m_value.fill(0);
  // Only the first four bytes carry the value; the rest of the buffer stays zero.
  std::memcpy(m_value.data(), &value, sizeof value);
  return Call(direction, name, extra, kConfLibWrite) == 0;
}

bool CAudioChipBinding::WriteFloat(AudioDirection direction, const std::string& name, float value,
                                   PropertyExtra extra) {
  if (!m_entries) return false;
  m_value.fill(0);
  std::memcpy(m_value.data(), &value, sizeof value);
  return Call(direction, name, extra, kConfLibWrite) == 0;
}

// Locale-free: the program's locale may write decimals with a comma.
double CAudioChipBinding::TextToNumber(const std::u16string& text) {
  const std::string s = Narrow(text);
  const char* begin = s.c_str();
  // from_chars takes no leading '+', so it is skipped. For example, u"+1.5" gives 1.5, while empty
  // or unparsable text gives 0.0, the same as a real zero.
  if (*begin == '+') ++begin;
  double value = 0.0;
  const auto r = std::from_chars(begin, s.c_str() + s.size(), value);
  return r.ec == std::errc() ? value : 0.0;
}

long CAudioChipBinding::TextToInteger(const std::u16string& text) {
  const std::string s = Narrow(text);
  const char* begin = s.c_str();
  // The same rules hold for integers: u"-3" gives -3 and u"abc" gives 0.
  if (*begin == '+') ++begin;
  long value = 0;
  const auto r = std::from_chars(begin, s.c_str() + s.size(), value);
  return r.ec == std::errc() ? value : 0;
}

}  // namespace audio
