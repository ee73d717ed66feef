#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "app/MainWndPeers.h"
#include "config/MusicStyleFile.h"
#include "lighting/MusicBandLevels.h"

namespace pages {
class CZenthariUSBDevice;
}

namespace app {

// The main window's side of music lighting: the styles file, the talk with
// the audio companion, and the companion's frames turned into band levels for
// the first keyboard page. UI thread only.
class CMusicLighting {
 public:
  // The page that takes levels and colour blocks; null while there is none.
  using Receiver = std::function<pages::CZenthariUSBDevice*()>;

  CMusicLighting(IMainWndPeers* peers, Receiver receiver, MusicStyleFile file = MusicStyleFile());

  // Start-up: the styles from the user file (made from the default copy when
  // needed), and their colour to the companion.
  void Load();
  // The device reset: the user file becomes the default copy. The companion is not told.
  void Reset();
  // A confirmed music window: colour to the companion, then the file.
  bool Apply(const MusicStyleSettings& settings);
  const MusicStyleSettings& Styles() const { return m_file.Current(); }
  MusicStyleSettings ReadStyles() const { return m_file.Read(); }
  MusicStyleFile& File() { return m_file; }

  // Looks for the companion; when found it hears hello, reset, start (or, leaving: stop, forget, release).
  void ContactCompanion(bool leaving);
  IMainWndPeers::Peer Companion() const { return m_companion; }
  // A colour slider of the main window: component 0 red, 1 green, 2 blue.
  void SendColourComponent(int component, int value);
  // The current style's colour as copy-data kind 10 (green 0 goes as 1).
  void SendMusicColour(const MusicStyleSettings& settings);

  // Copy-data from the companion: 1 spectrum frame, 2 colour block; others and empty ones are ignored.
  void OnCopyData(std::uintptr_t kind, const void* data, std::size_t bytes);
  const lighting::CMusicBandLevels& Bands() const { return m_bands; }
  const std::array<std::int32_t, 6>& ColourBlock() const { return m_colourBlock; }

 private:
  IMainWndPeers* m_peers;
  Receiver m_receiver;
  MusicStyleFile m_file;
  IMainWndPeers::Peer m_companion = 0;
  lighting::CMusicBandLevels m_bands;
  std::array<std::int32_t, 6> m_colourBlock{};
};

// "R %d", "G %d", "B %d": what the labels beside the main window's colour sliders show.
std::string MusicSliderLabel(int component, int value);

}  // namespace app
