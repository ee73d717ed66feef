#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ProfileRecords.h"

// The light options of "pad light" and "headset light": each one changes
// one field of the profile's light settings, the others keep theirs.
struct PadLightOptions {
  std::optional<uint8_t> effect;      // --effect N, the effect list position 0..8
  std::optional<uint8_t> brightness;  // --brightness 0-4
  std::optional<uint8_t> speed;       // --speed 0-4
  std::optional<uint8_t> direction;   // --direction 0|1
  std::optional<uint8_t> multicolour; // --multicolour 0|1
  std::optional<uint32_t> colour;     // --colour RRGGBB

  bool Any() const { return effect || brightness || speed || direction || multicolour || colour; }
  LightInfo ApplyTo(LightInfo light) const;
};

inline constexpr char kPadLightOptionsUsage[] =
    "[--effect 0-8] [--brightness 0-4] [--speed 0-4] [--direction 0|1] [--multicolour 0|1]\n"
    "                            [--colour RRGGBB]";

enum class LightOptionTaken { No, Yes, BadValue };

// When args[i] is a light option: takes it and its value (i moves to the
// value) and says Yes, or BadValue with the reason. No for any other word.
LightOptionTaken TakePadLightOption(const std::vector<std::string>& args, size_t& i, PadLightOptions& options,
                                    std::string& why);
