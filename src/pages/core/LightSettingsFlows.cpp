/*
 * Makes edited copies of a LightInfo or AudioLightInfo for single editor actions, parses typed
 * colour components, and applies edits and synchronisation to devices through
 * ILightSettingsDevice. Each edit takes the record by value and returns it in a LightEdit, so
 * nothing reaches a device until CommitLightEdit. Synchronise reads the source device's record and
 * turns its effect into a common effect. It then writes the record to each listed device in kind
 * order, using that kind's effect number.
 */
#include "pages/core/LightSettingsFlows.h"

#include <algorithm>
#include <cctype>

#include "lighting/CommonLightEffects.h"

namespace pages {

namespace {

// Clamps to 0..255, so e.g. 300 becomes 255 and -1 becomes 0.
uint8_t Byte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Reads the colour as 0x..RRGGBB; the top byte is ignored.
void SetColour(LightInfo& l, std::uint32_t c) {
  l.red = static_cast<uint8_t>(c >> 16);
  l.green = static_cast<uint8_t>(c >> 8);
  l.blue = static_cast<uint8_t>(c);
}

// Keyboards first, then mice, mouse pads and headsets.
int SyncRank(int kind) {
  // Unknown kinds sort last, after headsets.
  switch (lighting::LightTableKind(kind)) {
    case lighting::kLightKindKeyboard: return 0;
    case lighting::kLightKindMouse: return 1;
    case lighting::kLightKindMousePad: return 2;
    case lighting::kLightKindHeadset: return 3;
    default: return 4;
  }
}

}  // namespace

LightEdit EditEffect(LightInfo light, int effect) {
  light.selectItem = Byte(effect);
  return {light, true};
}

LightEdit EditBrightness(LightInfo light, int level) {
  light.light = Byte(level);
  return {light, true};
}

LightEdit EditSpeed(LightInfo light, int level) {
  light.speed = Byte(level);
  return {light, true};
}

LightEdit EditDirection(LightInfo light, int direction) {
  // Any non-zero direction becomes 1.
  light.fx = direction ? 1 : 0;
  return {light, true};
}

LightEdit EditMultiColour(LightInfo light, bool on) {
  light.multiColor = on ? 1 : 0;
  return {light, true};
}

LightEdit EditPaletteColour(LightInfo light, std::uint32_t colour) {
  SetColour(light, colour);
  light.multiColor = 0;
  return {light, true};
}

LightEdit EditSavedColour(LightInfo light, std::uint32_t colour) {
  SetColour(light, colour);
  light.multiColor = 0;
  return {light, false};
}

LightEdit EditColourComponent(LightInfo light, int component, int value) {
  const uint8_t v = Byte(value);
  // A component outside 0..2 changes no colour but still turns multicolour off and leaves
  // synchronisation.
  if (component == 0) light.red = v;
  else if (component == 1) light.green = v;
  else if (component == 2) light.blue = v;
  light.multiColor = 0;
  return {light, true};
}

ColourComponentText ParseColourComponent(const std::string& text) {
  ColourComponentText r;
  // An empty box reads as 0 and is rewritten to show "0".
  if (text.empty()) {
    r.rewrite = true;
    r.shown = "0";
    return r;
  }
  long v = 0;
  for (char ch : text) {
    // Only leading digits count: "12ab" gives 12, and "ab" gives 0 without a rewrite.
    if (!std::isdigit(static_cast<unsigned char>(ch))) break;
    // The running value is capped at 1000 so long digit strings cannot overflow; "99999" gives
    // 1000, which then reads as 255.
    v = std::min(v * 10 + (ch - '0'), 1000L);
  }
  if (v > 255) {
    r.value = 255;
    r.rewrite = true;
    r.shown = "255";
    return r;
  }
  r.value = static_cast<int>(v);
  return r;
}

LightEdit EditSubMode(LightInfo light, int subMode) {
  light.zzccLedMode = static_cast<std::uint8_t>(subMode);
  return {light, false};
}

AudioLightInfo WithAudioColour(AudioLightInfo a, std::uint32_t colour) {
  const auto r = static_cast<std::uint8_t>(colour >> 16), g = static_cast<std::uint8_t>(colour >> 8),
             b = static_cast<std::uint8_t>(colour);
  // A non-zero colorTypeFlags selects the foreground; setting it clears sevenColorFlags, while
  // setting the background does not.
  if (a.colorTypeFlags != 0) {
    a.fgRed = r, a.fgGreen = g, a.fgBlue = b;
    a.sevenColorFlags = 0;
  } else {
    a.bkRed = r, a.bkGreen = g, a.bkBlue = b;
  }
  return a;
}

AudioLightInfo WithAudioComponent(AudioLightInfo a, int component, int value) {
  const auto v = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
  const bool fg = a.colorTypeFlags != 0;
  std::uint8_t* target = component == 0 ? (fg ? &a.fgRed : &a.bkRed)
                         : component == 1 ? (fg ? &a.fgGreen : &a.bkGreen)
                         : component == 2 ? (fg ? &a.fgBlue : &a.bkBlue)
                                          : nullptr;
  // Components outside 0..2 leave the record unchanged.
  if (!target) return a;
  *target = v;
  if (fg) a.sevenColorFlags = 0;
  return a;
}

int ParseAudioComponent(const std::string& text) { return ParseColourComponent(text).value; }

std::uint32_t LightColour(const LightInfo& l) {
  // E.g. red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
  return 0xFF000000u + l.red * 65536u + l.green * 256u + l.blue;
}

LightApplyResult CommitLightEdit(ILightSettingsDevice& device, const LightEdit& edit) {
  // The sync flag is cleared before the settings are applied.
  if (edit.leavesSync) device.SetFollowsSync(false);
  return device.ApplyLightSettings(edit.light);
}

SyncOutcome Synchronise(ILightSettingsDevice& source, const std::vector<ILightSettingsDevice*>& devices,
                        lighting::CSyncLightState* state) {
  SyncOutcome out;
  const LightInfo record = source.CurrentLightSettings();
  out.commonEffect = lighting::CommonEffectOf(source.LightDeviceKind(), record.selectItem);
  // A negative common effect means the source's effect has no counterpart: nothing is stored or
  // written and synchronised stays false.
  if (out.commonEffect < 0) return out;
  out.synchronised = true;
  lighting::SyncLightSettings& s = out.settings;
  s.effect = out.commonEffect;
  s.brightness = record.light;
  s.speed = record.speed;
  s.direction = record.fx;
  s.multiColour = record.multiColor;
  s.colour = lighting::Rgb{record.red, record.green, record.blue};
  // state may be null; the settings are then only returned in the outcome.
  if (state) state->Set(s);

  std::vector<ILightSettingsDevice*> ordered;
  // Null entries and repeats are dropped, and the first occurrence keeps its place.
  for (ILightSettingsDevice* d : devices)
    if (d && std::find(ordered.begin(), ordered.end(), d) == ordered.end()) ordered.push_back(d);
  // stable_sort keeps the caller's order among devices of the same kind.
  std::stable_sort(ordered.begin(), ordered.end(), [](ILightSettingsDevice* a, ILightSettingsDevice* b) {
    return SyncRank(a->LightDeviceKind()) < SyncRank(b->LightDeviceKind());
  });
  for (ILightSettingsDevice* d : ordered) {
    SyncTargetResult t;
    t.device = d;
    t.effect = lighting::KindEffectOf(d->LightDeviceKind(), out.commonEffect);
    // A device with no matching effect or with a closed channel is listed as skipped and gets no
    // write and no sync flag.
    if (t.effect < 0 || !d->LightChannelOpen()) {
      t.skipped = true;
      out.targets.push_back(t);
      continue;
    }
    // Each target gets the source's whole record with only the effect number swapped.
    LightInfo light = record;
    light.selectItem = static_cast<uint8_t>(t.effect);
    d->SetFollowsSync(true);
    t.result = d->ApplyLightSettings(light);
    out.targets.push_back(t);
  }
  return out;
}

}  // namespace pages
