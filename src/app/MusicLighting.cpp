/*
 * Links the music lighting settings file, the audio companion program and the page that takes
 * audio data. Load reads the stored settings, Apply sends and stores new ones, and
 * ContactCompanion finds the companion by product title and starts or stops it. OnCopyData takes
 * the companion's spectrum frames and colour blocks and hands them to the page the receiver
 * returns. Colour sends do nothing until a companion has been found, which is why ContactCompanion
 * resends the stored colour.
 */
#include "app/MusicLighting.h"

#include <algorithm>
#include <cstring>

#include "app/ProductInfo.h"
#include "audio/AudioCompanionProtocol.h"
#include "pages/ZenthariUSBDevice.h"
#include "platform/core/DiagnosticsSink.h"

namespace app {

// peers may be null; every send then returns at once.
CMusicLighting::CMusicLighting(IMainWndPeers* peers, Receiver receiver, MusicStyleFile file)
    : m_peers(peers), m_receiver(std::move(receiver)), m_file(std::move(file)) {}

void CMusicLighting::Load() {
  m_file.Load();
  SendMusicColour(m_file.Current());
}

void CMusicLighting::Reset() { m_file.Reset(); }

// Sends before storing, so the companion changes even when the file cannot be written; the result
// is the store's.
bool CMusicLighting::Apply(const MusicStyleSettings& settings) {
  SendMusicColour(settings);
  const bool stored = m_file.Store(settings);
  if (!stored) platform::WriteDiagnostics("music lighting: cannot write " + m_file.Path());
  return stored;
}

// m_companion is replaced on each call, by 0 when no companion is found, which stops later sends.
void CMusicLighting::ContactCompanion(bool leaving) {
  if (!m_peers) return;
  m_companion = m_peers->FindPeer(std::string(kProductTitle) + audio::kCompanionClassSuffix,
                                  std::string(kProductTitle) + audio::kCompanionTitleSuffix);
  if (!m_companion) return;
  const char* name = audio::kAudioCompanionMessageName;
  if (leaving) {
    // Leaving sends stop, forget and release in that order.
    for (platform::WPARAM code : {audio::kCommandStop, audio::kCommandForget, audio::kCommandRelease})
      m_peers->Send(m_companion, name, code, 0);
  } else {
    // Across processes the window is known by its peer handle.
    m_peers->Send(m_companion, name, audio::kCommandHello, static_cast<platform::LPARAM>(m_peers->Self()));
    m_peers->Send(m_companion, name, audio::kCommandReset, 0);
    m_peers->Send(m_companion, name, audio::kCommandStart, 0);
    // The colour read at start-up could not reach a companion that was not known yet.
    SendMusicColour(m_file.Current());
  }
}

void CMusicLighting::SendColourComponent(int component, int value) {
  // Components 0, 1 and 2 map to consecutive commands from kCommandRed, so 2 sends kCommandRed +
  // 2; others are ignored.
  if (!m_peers || !m_companion || component < 0 || component > 2) return;
  m_peers->Send(m_companion, audio::kAudioCompanionMessageName,
                static_cast<platform::WPARAM>(audio::kCommandRed + component), value);
}

void CMusicLighting::SendMusicColour(const MusicStyleSettings& settings) {
  if (!m_peers || !m_companion) return;
  // A style index at or past kStyles falls back to style 0.
  const int s = settings.style < MusicStyleSettings::kStyles ? settings.style : 0;
  std::array<std::int32_t, audio::kMusicColourBytes / 4> record{};
  record[0] = settings.Red(s);
  // A green of 0 goes out as 1.
  record[1] = settings.Green(s) == 0 ? 1 : settings.Green(s);
  record[2] = settings.Blue(s);
  // A companion that does not answer in time is left alone.
  m_peers->SendCopyData(m_companion, audio::kCopyMusicColour, record.data(), sizeof record);
  platform::WriteDiagnostics("music colour sent");
}

void CMusicLighting::OnCopyData(std::uintptr_t kind, const void* data, std::size_t bytes) {
  if (bytes == 0 || !data) return;
  pages::CZenthariUSBDevice* page = nullptr;
  if (kind == audio::kCopySpectrumFrame) {
    // Nothing reaches the page until AddFrame returns true.
    if (!m_bands.AddFrame(data, bytes)) return;
    const lighting::CMusicBandLevels::Frame& levels = m_bands.HandOver();
    if ((page = m_receiver ? m_receiver() : nullptr))
      page->FeedAudioLevels(levels.data(), static_cast<int>(levels.size()));
  } else if (kind == audio::kCopyColourBlock) {
    // At most the block's size is copied; a shorter block overwrites only its first bytes and the
    // rest keep earlier values.
    std::memcpy(m_colourBlock.data(), data, std::min(bytes, sizeof m_colourBlock));
    if ((page = m_receiver ? m_receiver() : nullptr))
      page->FeedAudioSettings(m_colourBlock.data(), static_cast<int>(m_colourBlock.size()));
  }
}

// A label such as "G 128" for component 1 and value 128; empty for components outside 0 to 2.
std::string MusicSliderLabel(int component, int value) {
  static const char kLetters[] = {'R', 'G', 'B'};
  if (component < 0 || component > 2) return {};
  return std::string(1, kLetters[component]) + " " + std::to_string(value);
}

}  // namespace app
