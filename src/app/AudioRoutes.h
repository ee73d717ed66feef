#pragma once
#include <functional>
#include <string>

namespace audio {
class CHeadsetAudio;
}

namespace app {

class CNotifyRouter;

struct AudioRouteHooks {
  // The shown page's headset audio; null when the shown page is no headset.
  std::function<audio::CHeadsetAudio*()> current;
  // Shows a message box with a language key.
  std::function<void(const std::string& key)> notice;
};

// Binds the voice and magic editors' notifications to the headset audio
// actions of the shown page; each takes what the user chose from the control
// that sent it.
void RegisterAudioRoutes(CNotifyRouter& router, AudioRouteHooks hooks);

}  // namespace app
