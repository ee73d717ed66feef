/*
 * Produces the text a key list row shows for a KeyFunction by switching on its type and looking
 * its parameters up in the catalogue lists. Keyboard functions get their own matcher, which joins
 * modifier names and a key name with '+'. Macro functions take the caller's macro names, and every
 * catalogue name goes through the caller's NameResolver. An empty result tells the row to keep its
 * text, and types with no case give kUnknownFunctionText.
 */
#include "config/KeyFunctionText.h"

#include <span>

#include "config/KeyFunctionCatalogue.h"

namespace {

// Returns the first entry whose whole function, type and both parameters, equals f.
const CatalogueEntry* FindExact(std::span<const CatalogueEntry> list, KeyFunction f) {
  for (const auto& e : list)
    if (e.function == f) return &e;
  return nullptr;
}

// Keyboard functions: a single entry with both parameters, or the modifiers
// whose bits are set followed by the key with that usage. Matching modifiers
// by equality of parameter 1 would name every modifier of a key without
// usage and none of a two-modifier chord.
std::optional<std::string> DescribeKeyboardKey(KeyFunction f, KeyPageKind page, const NameResolver& resolve) {
  auto keyboard = KeyboardList();
  // The type is not compared here, so a kNone function also matches a keyboard entry with the same
  // two parameters.
  for (const auto& e : keyboard)
    if (e.function.p1 == f.p1 && e.function.p2 == f.p2) return resolve(e.nameKey);
  // This check comes after the list scan, so an entry with both parameters zero would be named
  // first.
  if (f.p1 == 0 && f.p2 == 0) return resolve("close_text");
  if (page == KeyPageKind::Keyboard) {
    if (const auto* c = FindExact(CombinationKeyList(), f)) return resolve(c->nameKey);
  }
  std::string text;
  auto append = [&](std::string_view key) {
    if (!text.empty()) text += '+';
    text += resolve(key);
  };
  // Each of the first eight entries whose parameter 1 shares a bit with f.p1 is named, in list
  // order, so a chord of two modifiers names both.
  for (int i = 0; i < kModifierEntryCount; ++i)
    if (f.p1 & keyboard[i].function.p1) append(keyboard[i].nameKey);
  if (f.p2 != 0) {
    // The key search skips the modifiers and takes the first keyboard entry that has no modifier
    // bits and this usage.
    for (size_t i = kModifierEntryCount; i < keyboard.size(); ++i) {
      const auto& e = keyboard[i];
      if (e.function.type == KeyType::kKeyboard && e.function.p1 == 0 && e.function.p2 == f.p2) {
        append(e.nameKey);
        break;
      }
    }
  }
  // This is reached when no modifier bit matched and no plain key has the usage.
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> DescribeKeyFunction(KeyFunction f, const std::vector<std::string>& macroNames,
                                               KeyPageKind page, const NameResolver& resolve) {
  auto named = [&](const CatalogueEntry* e) -> std::optional<std::string> {
    if (!e) return std::nullopt;
    return resolve(e->nameKey);
  };
  switch (f.type) {
    case KeyType::kNone:
    case KeyType::kKeyboard:
      return DescribeKeyboardKey(f, page, resolve);
    case KeyType::kMouseButton:
      // Mouse buttons are matched on parameter 1 alone.
      for (const auto& e : MouseButtonList())
        if (e.function.p1 == f.p1) return resolve(e.nameKey);
      return std::nullopt;
    case KeyType::kTilt:
      // Only the direction bit chooses the name; count, delay and speed are not shown.
      return resolve(f.p2 & 0x80 ? "mouse_key_right_Swing" : "mouse_key_left_Swing");
    case KeyType::kWheel:
      return resolve(f.p2 & 0x80 ? "mouse_key_down_Swing" : "mouse_key_up_Swing");
    case KeyType::kResolutionStep:
      for (const auto& e : ResolutionStepList())
        if (e.function.p1 == f.p1) return resolve(e.nameKey);
      return std::nullopt;
    case KeyType::kRapidFire:
      return resolve("mouse_key_fire_key");
    case KeyType::kResolutionShift:
      // The match is on type alone, so the first entry of this type names every resolution shift.
      for (const auto& e : MouseFunctionList())
        if (e.function.type == f.type) return resolve(e.nameKey);
      return std::nullopt;
    case KeyType::kShowWindow:
      return named(FindExact(MouseFunctionList(), f));
    case KeyType::kEditCommand:
      return named(FindExact(EditCommandList(), f));
    case KeyType::kConsumer:
      return named(FindExact(MediaList(), f));
    case KeyType::kSystem:
      return named(FindExact(SystemList(), f));
    case KeyType::kMacro:
    case KeyType::kMacroRepeat:
      // Parameter 1 is the macro's position in macroNames, and the name is returned without
      // resolving.
      if (f.p1 < macroNames.size()) return macroNames[f.p1];
      return std::nullopt;
    case KeyType::kShoot:
      // On the other page, break leads to the unknown-function text.
      if (page != KeyPageKind::Mouse) break;
      if (f.p1 < ShootSlotNames().size()) return resolve(ShootSlotNames()[f.p1]);
      return std::nullopt;
    case KeyType::kKeyboardMacroKey:
      if (page != KeyPageKind::Keyboard) break;
      [[fallthrough]];
    case KeyType::kSpecial: {
      for (const auto& e : MouseFunctionList())
        if (e.function.type == f.type && e.function.p1 == f.p1) return resolve(e.nameKey);
      for (const auto& e : KeyboardList())
        if (e.function == f) return resolve(e.nameKey);
      return std::nullopt;
    }
    // These types return nothing, so the row keeps what it showed.
    case 0x15:
    case 0x21:
    case 0x50:
    case 0x60:
    case KeyType::kCombination:
    case 0xC0:
      return std::nullopt;
    default:
      break;
  }
  return std::string(kUnknownFunctionText);
}

