// The key assignment editor on its real layout: functions of every category
// shown in the controls and read back, the rules of each page, and the
// layout's lists against the key function catalogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KeyEditorFixture.h"
#include "config/KeyFunctionCatalogue.h"
#include "config/KeyFunctionEncoding.h"
#include "platform/core/MessageNumbers.h"

namespace editors::test {
namespace {

// For each case: Open shows the function, the editor picks its category and the matching tab, the
// listed combos and edits must show the given values, and Read must return the same function,
// which must also be the current function. The factory default stays left click throughout.
TEST_F(KeyEditor, EveryCategoryShowsItsFunctionAndReadsItBack) {
  struct Case {
    const char* what;
    KeyFunction f;
    int category;
    std::vector<std::pair<const char*, int>> selections;  // combo: item
    std::vector<std::pair<const char*, std::string>> texts;  // edit: text
    // -2 means the modifier choice is not checked for this case; -1 already has a meaning, no
    // modifier chosen.
    int modifier = -2;  // -2: not looked at
  };
  // The editor's encoding can be read off these rows. For tilt and wheel, p1 holds the delay in
  // its high nibble and the speed in its low one: 0x21 shows delay 2 and speed 1, and 0x0F shows
  // speed 15. For a key function, modifier choice n is bit 1<<(n-1) of p1, so Ctrl 0x01 is choice
  // 1 and Win 0x08 is choice 4. A key function with p1 0x10 is shown on the shortcut page (11),
  // not the keyboard page. Macro play modes 0 to 3 are type 0x70 with the mode in p2; item 4 is
  // type 0x71 with the repeat count in p2.
  const Case cases[] = {
      {"right button", {0x10, 0x02, 0}, 1, {{"keyset_mousekey_combo", 2}}, {}},
      {"back button", {0x10, 0x08, 0}, 1, {{"keyset_mousekey_combo", 4}}, {}},
      {"tilt right 5 steps, delay 3, speed 2", EncodeTilt(3, 2, 5, true), 2, {{"keyset_mouseswing_combo", 1}},
       {{"keyset_mouseswing_num_edit", "5"}, {"keyset_mouseswing_delay_edit", "3"}, {"keyset_mouseswing_speed_edit", "2"}}},
      {"tilt left 7", {0x11, 0x0F, 0x07}, 2, {{"keyset_mouseswing_combo", 0}},
       {{"keyset_mouseswing_num_edit", "7"}, {"keyset_mouseswing_speed_edit", "15"}}},
      {"wheel down 3 (0xFD)", {0x12, 0x21, 0xFD}, 3, {{"keyset_mousewheel_combo", 1}},
       {{"keyset_mousewheel_num_edit", "3"}, {"keyset_mousewheel_delay_edit", "2"}, {"keyset_mousewheel_speed_edit", "1"}}},
      {"wheel up 4", {0x12, 0x00, 0x04}, 3, {{"keyset_mousewheel_combo", 0}}, {{"keyset_mousewheel_num_edit", "4"}}},
      {"DPI down", {0x13, 0x02, 0}, 4, {{"keyset_mousedpi_combo", 1}}, {}},
      {"rapid fire 80 ms, 2 clicks", {0x14, 80, 2}, 5, {}, {{"keyset_mousefire_interval_edit", "80"}, {"keyset_mousefire_num_edit", "2"}}},
      {"Ctrl+A", {0x20, 0x01, 0x04}, 6, {}, {{"keyset_keyboard_text_edit", Words("keyboard_key_A")}}, 1},
      {"Win+F5", {0x20, 0x08, 0x3E}, 6, {}, {{"keyset_keyboard_text_edit", Words("keyboard_key_F5")}}, 4},
      {"keypad Enter alone", {0x20, 0x00, 0x58}, 6, {}, {{"keyset_keyboard_text_edit", Words("keyboard_key_Num Enter")}}, 0},
      {"Shift alone", {0x20, 0x02, 0x00}, 6, {}, {{"keyset_keyboard_text_edit", ""}}, 2},
      {"media play", {0x30, 0xCD, 0x00}, 7, {{"keyset_media_combo", 1}}, {}},
      {"mail", {0x30, 0x8A, 0x01}, 7, {{"keyset_media_combo", 17}}, {}},
      {"system sleep", {0x40, 0x02, 0}, 8, {{"keyset_system_combo", 1}}, {}},
      {"macro 1, play mode 2", {0x70, 1, 2}, 9, {{"keyset_macro_combo", 1}, {"keyset_macro_over_combo", 2}}, {}},
      {"macro 2 nine times", {0x71, 2, 9}, 9, {{"keyset_macro_combo", 2}, {"keyset_macro_over_combo", 4}},
       {{"keyset_macro_cycle_edit", "9"}}},
      {"recoil slot 4", {0x72, 3, 0}, 10, {{"keyset_gunkey_combo", 3}}, {}},
      {"shortcut copy (right Ctrl+C)", {0x20, 0x10, 0x06}, 11, {{"keyset_combokey_combo", 4}}, {}},
      {"shortcut magnify", {0x20, 0x10, 0x2E}, 11, {{"keyset_combokey_combo", 10}}, {}},
  };
  for (const Case& c : cases) {
    Open(c.f);
    EXPECT_EQ(editor->SelectedCategory(), c.category) << c.what;
    EXPECT_EQ(ShownPage(), c.category) << c.what;
    EXPECT_TRUE(Visible("keyset_layout")) << c.what;
    for (const auto& [combo, item] : c.selections) EXPECT_EQ(Sel(combo), item) << c.what << " " << combo;
    for (const auto& [edit, text] : c.texts) EXPECT_EQ(Text(edit), text) << c.what << " " << edit;
    if (c.modifier != -2) {
      EXPECT_EQ(editor->GetModifierChoice(), c.modifier) << c.what;
    }
    EXPECT_EQ(Read(), c.f) << c.what;
    EXPECT_EQ(editor->CurrentFunction(), c.f) << c.what;
    EXPECT_EQ(editor->DefaultFunction(), kLeftClick) << c.what;
  }
}

TEST_F(KeyEditor, DefaultCurrentAndCategoryZero) {
  // The function the key came with opens on the default page, and reading
  // that page gives the default whatever the other pages hold.
  Open(kLeftClick);
  // The current function equals the factory one, so the default page is chosen.
  EXPECT_EQ(editor->SelectedCategory(), kCategoryDefault);
  EXPECT_EQ(Read(), kLeftClick);

  Open({0x30, 0xCD, 0x00});
  editor->ShowDefaultAssignment();
  EXPECT_EQ(editor->SelectedCategory(), kCategoryDefault);
  // ShowDefaultAssignment only changes what is displayed; the current function is untouched.
  EXPECT_EQ(editor->CurrentFunction(), (KeyFunction{0x30, 0xCD, 0x00}));  // only shown
  editor->ShowCurrentAssignment();
  EXPECT_EQ(editor->SelectedCategory(), kCategoryMedia);
  // UpdateCurrentAssignment stores the new function without redrawing, so the media page stays up
  // until ShowCurrentAssignment is called again.
  editor->UpdateCurrentAssignment({0x40, 0x04, 0});
  EXPECT_EQ(editor->SelectedCategory(), kCategoryMedia);  // stored, not shown
  editor->ShowCurrentAssignment();
  EXPECT_EQ(Sel("keyset_system_combo"), 2);
}

// The edits take any text, and Read folds it into the device's bytes. Delay 20 keeps its low four
// bits, 4, and goes into the high nibble of p1 as 0x40; the unreadable speed "x" gives 0; a left
// tilt of 200 keeps its low seven bits, 200 - 128 = 72.
TEST_F(KeyEditor, NumbersAreKeptAsTheDeviceStoresThem) {
  Open({0x11, 0x00, 0x01});
  Type("keyset_mouseswing_delay_edit", "20");
  Type("keyset_mouseswing_num_edit", "200");
  Type("keyset_mouseswing_speed_edit", "x");
  SelectItem("keyset_mouseswing_combo", 0);
  EXPECT_EQ(Read(), (KeyFunction{0x11, 0x40, 72}));  // delay 20 keeps 4; 200 left is 72

  Open({0x12, 0x00, 0x01});
  SelectItem("keyset_mousewheel_combo", 1);
  Type("keyset_mousewheel_num_edit", "3");
  // A downward wheel count is stored with a wrapped value: 3 down is 0xFD, and 0 down is 0x80.
  EXPECT_EQ(Read().p2, 0xFD);
  Type("keyset_mousewheel_num_edit", "0");
  EXPECT_EQ(Read().p2, 0x80);
}

TEST_F(KeyEditor, ChoosingACategoryShowsItsPageAndReadsItsControls) {
  Open({0x10, 0x02, 0});
  ChooseCategory(kCategorySystem);
  EXPECT_EQ(ShownPage(), kCategorySystem);
  SelectItem("keyset_system_combo", 0);
  // A system item read from the system page replaces the right-button function that was opened.
  EXPECT_EQ(Read(), (KeyFunction{0x40, 0x01, 0}));

  // A list page with nothing chosen leaves the function as it was.
  ChooseCategory(kCategoryMedia);
  // SelectItem(-1) clears the media selection, and Read then keeps the last function unchanged.
  ASSERT_TRUE(Combo("keyset_media_combo")->SelectItem(-1, false, false));
  EXPECT_EQ(Read(), (KeyFunction{0x40, 0x01, 0}));

  // The keyboard page starts empty: no key, no modifier.
  Open({0x20, 0x01, 0x04});
  ChooseCategory(kCategoryKeyboard);
  EXPECT_EQ(editor->KeyText(), "");
  EXPECT_EQ(editor->GetModifierChoice(), -1);
  // The empty keyboard page still reads as a key function, with no modifier and no key.
  EXPECT_EQ(Read(), (KeyFunction{0x20, 0, 0}));

  ChooseCategory(kCategoryShoot);
  SelectItem("keyset_gunkey_combo", 2);
  EXPECT_EQ(Read(), (KeyFunction{0x72, 2, 0}));
  ChooseCategory(kCategoryDefault);
  // The default page reads back the factory function whatever was chosen before.
  EXPECT_EQ(Read(), kLeftClick);
}

TEST_F(KeyEditor, MacroPageFollowsTheMacroListAndThePlayMode) {
  Open({0x70, 1, 0});
  EXPECT_FALSE(Visible("keyset_macro_cycle_layout"));
  SelectItem("keyset_macro_over_combo", 4);
  // The play-mode handler is called by hand, because SelectItem here does not run it. Only mode 4,
  // the repeat count, shows the count field.
  editor->OnPlayModeSelected();
  EXPECT_TRUE(Visible("keyset_macro_cycle_layout"));
  Type("keyset_macro_cycle_edit", "12");
  EXPECT_EQ(Read(), (KeyFunction{0x71, 1, 12}));
  SelectItem("keyset_macro_over_combo", 3);
  editor->OnPlayModeSelected();
  EXPECT_FALSE(Visible("keyset_macro_cycle_layout"));
  EXPECT_EQ(Read(), (KeyFunction{0x70, 1, 3}));

  // A macro the list no longer has shows no macro, and reading keeps it.
  Open({0x70, 5, 1});
  EXPECT_EQ(editor->SelectedCategory(), kCategoryMacro);
  EXPECT_EQ(Sel("keyset_macro_combo"), -1);
  EXPECT_EQ(Read(), (KeyFunction{0x70, 5, 1}));

  // The list follows the macro store; bad indices and empty names do nothing.
  editor->AddMacroName("new");
  // The empty name is ignored, so only "new" is added and the count goes from 3 to 4.
  editor->AddMacroName("");
  EXPECT_EQ(editor->MacroCount(), 4);
  editor->RenameMacroName(3, "renamed");
  editor->RenameMacroName(-1, "x");
  editor->RenameMacroName(1, "");
  EXPECT_EQ(Combo("keyset_macro_combo")->GetItemAt(3)->GetText(), "renamed");
  EXPECT_EQ(Combo("keyset_macro_combo")->GetItemAt(1)->GetText(), "burst");
  editor->RemoveMacroName(-1);
  editor->RemoveMacroName(0);
  EXPECT_EQ(editor->MacroCount(), 3);
  EXPECT_EQ(Combo("keyset_macro_combo")->GetItemAt(0)->GetText(), "burst");
  // Items that shift up after a removal keep the editor's fixed macro item height.
  EXPECT_EQ(Combo("keyset_macro_combo")->GetItemAt(0)->GetFixedHeight(), CKeySetControlUI::kMacroItemHeight);
  // Filling the list replaces it completely and leaves no macro selected.
  editor->FillMacroNames({"only"});
  EXPECT_EQ(editor->MacroCount(), 1);
  EXPECT_EQ(Sel("keyset_macro_combo"), -1);
}

TEST_F(KeyEditor, KeyboardPageIsBuiltFromCapturedKeys) {
  // Builds a hook record with only the scan code and the extended flag set, and returns whether
  // the editor took the key.
  auto press = [&](uint8_t scan, bool extended, unsigned message = platform::WM_KEYDOWN) {
    platform::KeyboardHookRecord r;
    r.scanCode = scan;
    r.flags = extended ? platform::kKeyFlagExtended : 0;
    return editor->CaptureKey(message, r);
  };
  Open({0x10, 0x02, 0});
  ChooseCategory(kCategoryKeyboard);
  // Right Shift (0x36, extended) with no key: a modifier alone.
  EXPECT_TRUE(press(0x36, true));
  EXPECT_EQ(editor->GetModifierChoice(), 2);
  EXPECT_EQ(Read(), (KeyFunction{0x20, 0x02, 0x00}));
  // Then F5: the choice stays.
  EXPECT_TRUE(press(0x3F, false));
  EXPECT_EQ(editor->KeyText(), Words("keyboard_key_F5"));
  // The F5 scan code 0x3F is stored as the catalogue's key code 0x3E in p2, with the modifier 0x02
  // kept in p1.
  EXPECT_EQ(Read(), (KeyFunction{0x20, 0x02, 0x3E}));
  // Releases change nothing, nor do keys the catalogue has no keyboard key for.
  EXPECT_FALSE(press(0x36, true, platform::WM_KEYUP));
  // 0x7F has no keyboard entry in the catalogue, so it is refused like a release.
  EXPECT_FALSE(press(0x7F, false));
  EXPECT_EQ(Read(), (KeyFunction{0x20, 0x02, 0x3E}));
  // A key with no modifier chosen gets "none".
  editor->SetModifierChoice(-1);
  // A system key-down is taken like a normal key-down, and with no modifier chosen the choice
  // becomes 0, "none".
  EXPECT_TRUE(press(0x1C, true, platform::WM_SYSKEYDOWN));  // keypad Enter
  EXPECT_EQ(editor->GetModifierChoice(), 0);
  EXPECT_EQ(Read(), (KeyFunction{0x20, 0x00, 0x58}));
  // A modifier box clicked: one checked at a time.
  editor->SetModifierChoice(3);
  EXPECT_EQ(editor->GetModifierChoice(), 3);
  // Choice 3 replaces choice 0 and puts bit 0x04 into p1.
  EXPECT_EQ(Read(), (KeyFunction{0x20, 0x04, 0x58}));
}

TEST_F(KeyEditor, OnAKeyboardTheResolutionAndShootCategoriesAreHidden) {
  // Device kind 1 is a keyboard: a resolution function (type 0x13) hides the whole editor, while a
  // media function shows it.
  editor->SetEditorDeviceKind(1);
  Open({0x13, 0x01, 0x00}, {0x20, 0x00, 0x04});
  EXPECT_FALSE(Visible("keyset_layout"));
  Open({0x30, 0xE9, 0x00}, {0x20, 0x00, 0x04});
  EXPECT_TRUE(Visible("keyset_layout"));
  ui::CComboUI* categories = Combo("keyset_function_combo");
  for (int i = 0; i < categories->GetCount(); ++i) {
    const std::string c = categories->GetItemAt(i)->GetUserData();
    // Categories 4 (resolution) and 10 (shoot) are hidden in the list; all the others stay
    // visible.
    EXPECT_EQ(categories->GetItemAt(i)->IsVisible(), c != "4" && c != "10") << c;
  }
  // A function no page shows: nothing chosen, the user picks a category.
  editor->SetEditorDeviceKind(2);
  // Type 0xA0 matches no page. The editor is shown with no category and no pages, and Read returns
  // the function unchanged.
  Open({0xA0, 0x02, 0x00});
  EXPECT_TRUE(Visible("keyset_layout"));
  EXPECT_EQ(editor->SelectedCategory(), -1);
  EXPECT_FALSE(Visible("function_switch_tablayout"));
  EXPECT_EQ(Read(), (KeyFunction{0xA0, 0x02, 0x00}));
}

TEST_F(KeyEditor, SaveButtonsAndLayoutListsFollowTheCatalogue) {
  editor->EnableSaveButtons(true);
  for (const char* b : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"})
    EXPECT_TRUE(pm.FindControl(b)->IsEnabled()) << b;
  // The restore-default button is not covered by EnableSaveButtons and stays enabled.
  EXPECT_TRUE(pm.FindControl("key_butt_keydefalut")->IsEnabled());
  editor->EnableSaveButtons(false);
  for (const char* b : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"})
    EXPECT_FALSE(pm.FindControl(b)->IsEnabled()) << b;

  // Item i of a list combo is entry i of its catalogue list.
  struct List {
    const char* combo;
    std::span<const CatalogueEntry> entries;
  };
  // Each list combo must have as many items as its catalogue list, each showing its entry's text
  // in the same order.
  const List lists[] = {{"keyset_mousekey_combo", MouseButtonList()},  {"keyset_mousedpi_combo", ResolutionStepList()},
                        {"keyset_media_combo", MediaList()},           {"keyset_system_combo", SystemList()},
                        {"keyset_combokey_combo", CombinationKeyList()}};
  for (const List& l : lists) {
    ui::CComboUI* c = Combo(l.combo);
    ASSERT_EQ(c->GetCount(), static_cast<int>(l.entries.size())) << l.combo;
    for (size_t i = 0; i < l.entries.size(); ++i)
      EXPECT_EQ(c->GetItemAt(static_cast<int>(i))->GetText(), Words(l.entries[i].nameKey)) << l.combo << " " << i;
  }
  ui::CComboUI* shoot = Combo("keyset_gunkey_combo");
  ASSERT_EQ(shoot->GetCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shoot->GetItemAt(i)->GetText(), Words(ShootSlotNames()[i]));
  EXPECT_EQ(Combo("keyset_macro_over_combo")->GetCount(), 5);
  ui::CComboUI* categories = Combo("keyset_function_combo");
  // Twelve categories, whose user data are the numbers 0 to 11 in order, matching the tab page
  // indices that ChooseCategory relies on.
  ASSERT_EQ(categories->GetCount(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(categories->GetItemAt(i)->GetUserData(), std::to_string(i));
}

}  // namespace
}  // namespace editors::test
