#pragma once
#include <cstddef>
#include <cstdint>

// What vorlanth and its audio companion, vorlanth-audio, say to each other
// over the peer messages. Shared by both programs; no code.
namespace audio {

// The companion's window class and title are the product title followed by these.
inline constexpr char kCompanionClassSuffix[] = "AudioRecord";
inline constexpr char kCompanionTitleSuffix[] = "AUDIORECORD";
// The main window's class; its title is the product title.
inline constexpr char kMainWindowClass[] = "MainWnd";
// The registered message that carries the commands below (its last group starts with EBE).
inline constexpr char kAudioCompanionMessageName[] = "{4695579F-999A-41d4-9FAF-EFFCE93EBE19}";

// Commands (wParam of the message). The main window sends 0, 3, 1 when it
// finds the companion and 2, 4, 5 when it leaves.
enum CompanionCommand : std::uint32_t {
  kCommandHello = 0,        // lParam: the main window's peer handle; frames go there
  kCommandStart = 1,        // capture and send frames
  kCommandStop = 2,         // stop capturing
  kCommandReset = 3,        // forget the previous frame (and send the colour block again)
  kCommandForget = 4,       // forget the main window
  kCommandRelease = 5,      // let go of the sound server until the next start
  kCommandRed = 6,          // lParam: 0..9, the music colour's red from the main window's sliders
  kCommandGreen = 7,
  kCommandBlue = 8,
};

// Copy-data kinds.
inline constexpr std::uintptr_t kCopySpectrumFrame = 1;  // companion -> window: kSpectrumValues int32
inline constexpr std::uintptr_t kCopyColourBlock = 2;    // companion -> window: kColourBlockValues int32
inline constexpr std::uintptr_t kCopyMusicColour = 10;   // window -> companion: 3 int32 + 28 zero bytes

// A spectrum frame: the magnitudes of a 1024-point FFT's bins 1..500 (bin k
// is k x sample rate / 1024 Hz wide apart) in tenths of a decibel above
// -100 dBFS, where 1000 is a full-scale sine; 0 is silence.
inline constexpr std::size_t kFftSize = 1024;
inline constexpr std::size_t kSpectrumValues = 500;
inline constexpr int kSpectrumFullScale = 1000;

// The colour block: red, green, blue (0..255, from the music colour), 1 while
// frames are being sent else 0, the sample rate, the FFT size.
inline constexpr std::size_t kColourBlockValues = 6;
inline constexpr std::size_t kMusicColourBytes = 40;

}  // namespace audio
