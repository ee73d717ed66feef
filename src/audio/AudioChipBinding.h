#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "audio/AudioFeatures.h"
#include "audio/AudioLibraryPath.h"
#include "audio/ConfLibEntryPoints.h"

namespace audio {

class CConfLibLoader;

enum class AudioDirection : int32_t { Playback = kConfLibPlayback, Recording = kConfLibRecording };

// What a property call carries in its extra buffer.
enum class PropertyExtra {
  None,            // no extra buffer at all
  ChannelAll,      // 32-bit -1: every channel of a volume
  ChannelFirst,    // 32-bit 0: the first channel (the monitor path)
  SurroundRecord,  // the address of the record {4, -1, 0}
};

// One device as the library handed it out, with the feature words A, B, C
// read from it (0 until read).
struct AudioDeviceRecord {
  ConfLibDevice device{};
  uint32_t featureA = 0;
  uint32_t featureB = 0;
  uint32_t featureC = 0;
};

// The binding to an audio chip configuration library: finds and loads it,
// picks the playback and recording devices, reads their features, fills in
// the properties a fresh chip cannot answer, and makes the property calls
// with the value and extra buffers the library expects. Without a library
// every call fails and nothing else happens. One thread (the UI thread).
class CAudioChipBinding {
 public:
  static constexpr std::size_t kBufferBytes = 1024;
  static constexpr int kMinFeatureFields = 7;
  static constexpr char kInitFailedText[] = "ConfLibInit called failed!";
  static constexpr char kFeatureFailedText[] = "UpdateAPOAvailable failed!";

  // Texts the user is shown (a message box on the page, a line in vorlanthctl).
  using MessageSink = std::function<void(const std::string& text)>;

  enum class StartResult {
    NoLibrary,   // nothing loaded: no entry point was called
    NoDevices,   // the library lists no playback device: nothing selected
    Started,     // devices selected, defaults filled in
  };

  explicit CAudioChipBinding(std::string libraryPath = DefaultAudioLibraryPath());
  // Entry points already at hand (tests), as if loaded from a file.
  explicit CAudioChipBinding(IConfLibEntryPoints& entries);
  ~CAudioChipBinding();
  CAudioChipBinding(const CAudioChipBinding&) = delete;
  CAudioChipBinding& operator=(const CAudioChipBinding&) = delete;

  void SetMessageSink(MessageSink sink) { m_messages = std::move(sink); }
  const std::string& LibraryPath() const { return m_path; }
  // Why the last load failed ("" when it did not).
  const std::string& LoadError() const { return m_loadError; }

  // Load, initialise, list the devices, select them with their features and
  // fill in the defaults. A failing initialisation is told and the rest goes on.
  StartResult StartAudio();

  bool LoadAudioLibrary();
  void SelectAudioDevices();
  void ReadSupportFeature(AudioDeviceRecord& record);
  void InitAudioDefaults();

  bool IsLoaded() const { return m_entries != nullptr; }
  bool IsStarted() const { return m_started; }
  const AudioDeviceRecord& Playback() const { return m_playback; }
  const AudioDeviceRecord& Recording() const { return m_recording; }
  AudioFeatures Features() const;

  // Property calls. A read gives the library's text, or nothing when the call
  // failed (also when no library is loaded); numbers are read from the text
  // as the chip's callers always did (leading digits, else 0).
  std::optional<std::u16string> ReadText(AudioDirection direction, const std::string& name,
                                         PropertyExtra extra = PropertyExtra::None);
  std::optional<double> ReadNumber(AudioDirection direction, const std::string& name,
                                   PropertyExtra extra = PropertyExtra::None);
  std::optional<long> ReadInteger(AudioDirection direction, const std::string& name,
                                  PropertyExtra extra = PropertyExtra::None);
  bool WriteInteger(AudioDirection direction, const std::string& name, int32_t value,
                    PropertyExtra extra = PropertyExtra::None);
  bool WriteFloat(AudioDirection direction, const std::string& name, float value,
                  PropertyExtra extra = PropertyExtra::None);

  // The loaded library itself (null for given entry points or before a load).
  CConfLibLoader* Loader() const { return m_loader.get(); }

  static double TextToNumber(const std::u16string& text);
  static long TextToInteger(const std::u16string& text);

 private:
  int Call(AudioDirection direction, const std::string& name, PropertyExtra extra, int32_t set);
  const AudioDeviceRecord& RecordOf(AudioDirection direction) const;
  void Tell(const std::string& text) const;

  std::string m_path;
  std::string m_loadError;
  std::unique_ptr<CConfLibLoader> m_loader;
  IConfLibEntryPoints* m_entries = nullptr;
  MessageSink m_messages;
  bool m_started = false;
  bool m_featuresRead = false;
  AudioDeviceRecord m_playback;
  AudioDeviceRecord m_recording;
  // The value buffer, the extra buffer and the surround record; each call
  // clears what it uses.
  alignas(8) std::array<unsigned char, kBufferBytes> m_value{};
  alignas(8) std::array<unsigned char, kBufferBytes> m_extra{};
  alignas(8) std::array<int32_t, 3> m_surround{};
};

}  // namespace audio
