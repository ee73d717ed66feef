/*
 * Turns a device kind and an effect number into a LightLayoutRule: LightLayoutFor picks the kind's
 * filler, which writes the kind's preamble and then the effect's row, setting the seven enabled
 * columns through Columns. Fields a filler never writes stay -1 or null, so the editor leaves
 * those groups as they were. Only keyboards write the direction texts, colour area, colour page
 * and show flags other than sameShown; only mice write rgb. Kinds without a table return the
 * untouched default with known false.
 */
#include "lighting/LightLayoutRules.h"

#include "lighting/CommonLightEffects.h"

namespace lighting {

namespace {

// The seven columns every row names.
void Columns(LightLayoutRule& r, int e, int c7, int cl, int cp, int l, int s, int fx) {
  // The argument order follows the header's enabled-state list: effect list, multicolour option,
  // colour edits, palette, brightness, speed, direction.
  r.effectList = e;
  r.multiColour = c7;
  r.colourEdits = cl;
  r.palette = cp;
  r.brightness = l;
  r.speed = s;
  r.direction = fx;
}

// Keyboard preamble: each keyboard row starts from these show flags and texts, and the cases below
// override only what differs.
void Keyboard(LightLayoutRule& r, int effect) {
  r.customShown = 0;
  r.sameShown = 0;
  r.direction = 1;
  r.speedShown = 1;
  r.subModeShown = 0;
  r.colourArea = 1;
  r.leftText = "light_set_right_to_left_text";
  r.rightText = "light_set_left_to_right_text";
  r.musicShown = 0;
  r.colourPage = 0;
  switch (effect) {
    case 1: case 2:
      Columns(r, 1, 1, 1, 1, 1, 1, 1);
      break;
    case 3: case 24:
      Columns(r, 1, 1, 1, 1, 1, 1, 1);
      r.leftText = "light_set_clockwise_text";
      r.rightText = "light_set_anticlockwise_text";
      break;
    // Effect 4, for example, enables the effect list, brightness and speed, turns off colour edits
    // and the colour area, and offers the synchronise button.
    case 4:
      Columns(r, 1, 0, 0, 0, 1, 1, 0);
      r.colourArea = 0;
      r.sameShown = 1;
      break;
    case 5: case 23:
      Columns(r, 1, 1, 1, 1, 1, 1, 0);
      r.sameShown = 1;
      break;
    case 6:
      Columns(r, 1, 1, 1, 1, 1, 0, 0);
      r.sameShown = 1;
      break;
    case 7: case 8: case 9: case 10: case 13: case 14: case 15: case 22: case 25:
      Columns(r, 1, 1, 1, 1, 1, 1, 0);
      break;
    case 11: case 26:
      Columns(r, 1, 0, 0, 0, 1, 1, 0);
      r.colourArea = 0;
      break;
    case 12:
      Columns(r, 1, 0, 0, 0, 1, 1, 1);
      r.leftText = "light_set_down_to_up_text";
      r.rightText = "light_set_up_to_down_text";
      break;
    case 16:
      Columns(r, 1, 1, 1, 1, 1, 0, 0);
      break;
    // Effect 17 hides the speed row and shows the sub-mode chooser instead, while the speed column
    // stays enabled.
    case 17:
      Columns(r, 1, 0, 0, 0, 1, 1, 0);
      r.speedShown = 0;
      r.subModeShown = 1;
      r.colourArea = 0;
      break;
    case 18:
      Columns(r, 1, 0, 0, 0, 1, 0, 1);
      r.colourArea = 0;
      r.leftText = "light_set_outside_to_inside_text";
      r.rightText = "light_set_inside_to_outside_text";
      break;
    case 20:
      Columns(r, 1, 0, 1, 1, 1, 0, 0);
      r.customShown = 1;
      r.speedShown = 0;
      break;
    case 21:
      Columns(r, 1, 1, 1, 1, 1, 1, 1);
      r.leftText = "light_set_up_to_down_text";
      r.rightText = "light_set_down_to_up_text";
      break;
    case 27:
      Columns(r, 1, 0, 0, 0, 1, 1, 0);
      break;
    case 28:
      Columns(r, 1, 0, 0, 0, 0, 0, 0);
      r.sameShown = 1;
      break;
    // Effect 29 shows the music style chooser in place of the speed row and switches the colour
    // tab layout to page 1.
    case 29:
      Columns(r, 1, 1, 1, 1, 1, 0, 1);
      r.speedShown = 0;
      r.musicShown = 1;
      r.colourPage = 1;
      break;
    case 30:
      Columns(r, 1, 0, 0, 0, 1, 0, 0);
      r.colourArea = 0;
      break;
    default:  // 0, 19, 31 and above
      Columns(r, 1, 0, 0, 0, 0, 0, 0);
      break;
  }
}

// Mouse rows write only the seven columns, the synchronise flag and, where named, the colour
// block; show flags, texts and colour area stay -1 and keep their state.
void Mouse(LightLayoutRule& r, int effect) {
  r.sameShown = 0;
  r.direction = 1;
  switch (effect) {
    case 0:
      Columns(r, 1, 0, 1, 1, 1, 0, 0);
      r.sameShown = 1;
      r.rgb = 1;
      break;
    case 1: case 7:
      Columns(r, 1, 0, 1, 1, 1, 1, 0);
      r.sameShown = 1;
      r.rgb = 1;
      break;
    case 2: case 4: case 5:
      Columns(r, 1, 0, 0, 0, 1, 1, 0);
      r.rgb = 0;
      break;
    case 3:
      Columns(r, 1, 0, 0, 0, 1, 1, 0);
      r.sameShown = 1;
      r.rgb = 0;
      break;
    // Rows 6, 8 and 10 and the default leave rgb at -1, so the colour block keeps whatever state
    // it had.
    case 6:
      Columns(r, 1, 1, 1, 1, 1, 1, 0);
      r.sameShown = 1;
      break;
    case 8:
      Columns(r, 1, 0, 0, 0, 1, 1, 0);
      break;
    case 10:
      Columns(r, 1, 0, 0, 0, 0, 0, 0);
      r.sameShown = 1;
      break;
    default:  // 9, 11 and above
      Columns(r, 1, 0, 0, 0, 0, 0, 0);
      break;
  }
}

void PadAndHeadset(LightLayoutRule& r, int effect) {
  r.sameShown = 0;
  r.direction = 1;
  switch (effect) {
    case 0:
      Columns(r, 1, 1, 1, 1, 1, 1, 1);
      break;
    case 1:
      Columns(r, 1, 0, 0, 0, 1, 1, 0);
      r.sameShown = 1;
      break;
    case 2: case 4:
      Columns(r, 1, 1, 1, 1, 1, 1, 0);
      r.sameShown = 1;
      break;
    case 3:
      Columns(r, 1, 0, 1, 1, 1, 0, 0);
      r.sameShown = 1;
      break;
    case 8:
      Columns(r, 1, 0, 0, 0, 0, 0, 0);
      r.sameShown = 1;
      break;
    default:  // 5 to 7, 9 and above
      Columns(r, 1, 0, 0, 0, 0, 0, 0);
      break;
  }
}

}  // namespace

// Only kinds with a table set known; any other kind gets the default rule, every field -1 and both
// texts null.
LightLayoutRule LightLayoutFor(int deviceKind, int effect) {
  LightLayoutRule r;
  // The table goes by the kind the page was given; receivers have none.
  switch (deviceKind) {
    case kLightKindKeyboard: Keyboard(r, effect); break;
    case kLightKindMouse: Mouse(r, effect); break;
    case kLightKindMousePad:
    case kLightKindHeadset: PadAndHeadset(r, effect); break;
    default: return r;
  }
  r.known = true;
  return r;
}

}  // namespace lighting
