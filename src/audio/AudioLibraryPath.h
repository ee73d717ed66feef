#pragma once
#include <string>

namespace audio {

// The two configuration libraries this project builds, in "SDK/" beside the
// program's data: the lab chip for --simulate, the ALSA provider otherwise.
inline constexpr char kLabChipLibrary[] = "libvorlanth-labchip.so";
inline constexpr char kAlsaProviderLibrary[] = "libvorlanth-alsaconf.so";

// --simulate chooses the lab chip for every binding made afterwards.
void SetSimulatedAudio(bool simulate);
bool SimulatedAudio();

// $VORLANTH_AUDIO_LIBRARY when set (a path; tests point it at nothing),
// else the program folder + "SDK/" + the chosen library's file.
std::string DefaultAudioLibraryPath();

}  // namespace audio
