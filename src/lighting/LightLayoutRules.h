#pragma once

// Which control groups of the lighting editor an effect uses, per device
// kind: the kind's preamble and then the effect's row. The editor applies the
// result; it is data here so it can be read and tested without the editor.
namespace lighting {

// -1: the group keeps its state; 0 off (disabled or hidden); 1 on.
struct LightLayoutRule {
  bool known = false;  // false: a kind without a table, nothing changes
  // Enabled state: effect list, multicolour option, colour edits, palette,
  // brightness, speed, direction, the mouse's colour block, the colour area.
  int effectList = -1, multiColour = -1, colourEdits = -1, palette = -1, brightness = -1, speed = -1,
      direction = -1, rgb = -1, colourArea = -1;
  // Shown state: speed row, custom group chooser, sub-mode chooser, music
  // style chooser, the synchronise button (shown only when allowed too).
  int speedShown = -1, customShown = -1, subModeShown = -1, musicShown = -1, sameShown = -1;
  int colourPage = -1;  // page of the colour tab layout
  // Language keys of the two direction options (FXL, FXR); null: keep.
  const char* leftText = nullptr;
  const char* rightText = nullptr;
};

LightLayoutRule LightLayoutFor(int deviceKind, int effect);

}  // namespace lighting
