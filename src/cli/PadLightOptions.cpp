/*
 * Turns the light options of the pad and headset commands into a PadLightOptions and lays them
 * over a LightInfo. A caller walks its words and offers each one to TakePadLightOption, which
 * either takes the option together with its value word, or says the word is not a light option, or
 * gives a reason for refusing. ApplyTo then changes only the fields whose optional was set and
 * leaves the rest as they are.
 */
#include "cli/PadLightOptions.h"

#include "device/HexText.h"

namespace {

// Accepts one optional leading '#' and then exactly six hex digits in either case; for example
// "#ff8000" and "FF8000" both give 0xFF8000. On any other input colour keeps its old value.
bool ParseColour(const std::string& text, uint32_t& colour) {
  std::string digits = text;
  if (!digits.empty() && digits[0] == '#') digits.erase(0, 1);
  if (digits.size() != 6) return false;
  uint32_t value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // Each digit shifts four bits in, so six digits fill exactly the low 24 bits.
    value = value << 4 | static_cast<uint32_t>(d);
  }
  colour = value;
  return true;
}

}  // namespace

// Works on a copy taken by value and returns it. Options that are not set keep the incoming field.
LightInfo PadLightOptions::ApplyTo(LightInfo light) const {
  if (effect) light.selectItem = *effect;
  if (brightness) light.light = *brightness;
  if (speed) light.speed = *speed;
  if (direction) light.fx = *direction;
  if (multicolour) light.multiColor = *multicolour;
  // Splits 0xRRGGBB by shifting, and the uint8_t cast keeps the low byte: 0xFF8000 gives red 0xFF,
  // green 0x80 and blue 0x00.
  if (colour) {
    light.red = static_cast<uint8_t>(*colour >> 16);
    light.green = static_cast<uint8_t>(*colour >> 8);
    light.blue = static_cast<uint8_t>(*colour);
  }
  return light;
}

LightOptionTaken TakePadLightOption(const std::vector<std::string>& args, size_t& i, PadLightOptions& options,
                                    std::string& why) {
  // Name, upper bound and pointer to member let the five one-byte options share one parse path.
  struct Small {
    const char* name;
    unsigned long max;
    std::optional<uint8_t> PadLightOptions::*field;
  };
  static const Small kSmall[] = {
      {"--effect", 8, &PadLightOptions::effect},          {"--brightness", 4, &PadLightOptions::brightness},
      {"--speed", 4, &PadLightOptions::speed},            {"--direction", 1, &PadLightOptions::direction},
      {"--multicolour", 1, &PadLightOptions::multicolour},
  };
  const std::string& word = args[i];
  for (const Small& s : kSmall) {
    if (word != s.name) continue;
    unsigned long v = 0;
    // A missing value (the option was the last word) or one that ParseNumber rejects against s.max
    // gives BadValue. In that case i is left where it was.
    if (i + 1 >= args.size() || !device::ParseNumber(args[i + 1], s.max, v)) {
      why = std::string(s.name) + " takes 0.." + std::to_string(s.max);
      return LightOptionTaken::BadValue;
    }
    // i now stands on the value word. The reason text quotes the same bound as the table.
    ++i;
    options.*(s.field) = static_cast<uint8_t>(v);
    return LightOptionTaken::Yes;
  }
  // Any other word returns No, with i and why untouched.
  if (word != "--colour") return LightOptionTaken::No;
  uint32_t colour = 0;
  if (i + 1 >= args.size() || !ParseColour(args[i + 1], colour)) {
    why = "--colour takes RRGGBB (six hex digits)";
    return LightOptionTaken::BadValue;
  }
  ++i;
  options.colour = colour;
  return LightOptionTaken::Yes;
}
