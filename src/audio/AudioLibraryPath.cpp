/*
 * Picks the library a binding loads: $VORLANTH_AUDIO_LIBRARY if set, else the lab chip or the ALSA
 * provider under SDK/, by the simulate flag.
 */
#include "audio/AudioLibraryPath.h"

#include <atomic>
#include <cstdlib>

#include "platform/core/ProgramDataFolder.h"

namespace audio {

namespace {
std::atomic<bool> g_simulated{false};
}

void SetSimulatedAudio(bool simulate) { g_simulated = simulate; }

bool SimulatedAudio() { return g_simulated; }

std::string DefaultAudioLibraryPath() {
  if (const char* path = std::getenv("VORLANTH_AUDIO_LIBRARY")) return path;
  return platform::ProgramDataFolder() + "SDK/" + (g_simulated ? kLabChipLibrary : kAlsaProviderLibrary);
}

}  // namespace audio
