/*
 * The key assignment editor is built from its real layout for each test, on a paint manager with
 * no window, as a mouse editor with the three macros "reload", "burst" and "spray". Open loads one
 * key's current and factory functions into the editor, and Read takes back what the controls now
 * say. The other helpers find controls by their layout name and read or set them, so a test can
 * drive the editor as a user would. Tests share nothing between them, because gtest runs SetUp
 * again on a fresh fixture for each test.
 */
#pragma once
// The key assignment editor built from its real layout, on a manager without
// a window, with three macros; key 0 of a mouse is opened on it.
#include <gtest/gtest.h>

#include <string>

#include "editors/KeySetControlUI.h"
#include "ui/ComboUI.h"
#include "ui/DialogBuilder.h"
#include "ui/EditUI.h"
#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"
#include "ui/TabLayoutUI.h"

namespace editors::test {

// The factory function that Open uses when none is given, and the one the default page reads back.
inline constexpr KeyFunction kLeftClick{0x10, 0x01, 0x00};

class KeyEditor : public ::testing::Test {
 protected:
  // The class is registered before Create, so the builder can make the layout's editor element as
  // a CKeySetControlUI. If an assertion fails here, SetUp returns early and the test body is
  // skipped, with the builder's error message in the report.
  void SetUp() override {
    CKeySetControlUI::RegisterControlClass();
    pm.Init();
    ui::CControlUI* root = builder.Create(VORLANTH_SOURCE_DIR "/XML/CustomControlXML/KeySetControl.xml", nullptr, &pm);
    ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage();
    pm.AttachDialog(root);
    // GetInterface returns nullptr unless the root really is the editor, and the assertion below
    // checks for that.
    editor = static_cast<CKeySetControlUI*>(root->GetInterface(CKeySetControlUI::kClassName));
    ASSERT_NE(editor, nullptr);
    // Called after AttachDialog, so the editor can look up its named child controls through the
    // manager.
    editor->FindEditorControls();
    // Device kind 2 is the mouse kind the tests expect, and a test can switch it again before
    // calling Open. KeySetControlTest uses kind 1 to hide the resolution and shoot categories.
    editor->SetEditorDeviceKind(2);
    editor->FillMacroNames({"reload", "burst", "spray"});
    // Lays out the pages once so that the visibility checks run against a laid-out tree.
    pm.UpdateLayout();
  }

  // Key 0 of a mouse: left click from the factory, `current` now.
  void Open(KeyFunction current, KeyFunction factory = kLeftClick) {
    // The key's current function fills type/param1/param2, and its factory function fills the
    // default fields. The editor then picks the page that shows the current function.
    KeyAssignmentPair k;
    k.type = current.type;
    k.param1 = current.p1;
    k.param2 = current.p2;
    k.defaultType = factory.type;
    k.defaultParam1 = factory.p1;
    k.defaultParam2 = factory.p2;
    editor->SetKeyAssignment(k);
  }
  // Keeps only the function that the controls now encode. The default half of the pair is dropped.
  KeyFunction Read() {
    const KeyAssignmentPair k = editor->ReadAssignment();
    return {k.type, k.param1, k.param2};
  }

  // dynamic_cast gives nullptr when the name is missing or names another kind of control. The
  // helpers below dereference it without checking.
  ui::CComboUI* Combo(const char* name) { return dynamic_cast<ui::CComboUI*>(pm.FindControl(name)); }
  ui::CEditUI* Edit(const char* name) { return dynamic_cast<ui::CEditUI*>(pm.FindControl(name)); }
  int Sel(const char* name) { return Combo(name)->GetCurSel(); }
  std::string Text(const char* name) { return Edit(name)->GetText(); }
  // Selects the item directly on the combo, so the editor's own category or play-mode handlers are
  // not run by this call.
  void SelectItem(const char* name, int i) { ASSERT_TRUE(Combo(name)->SelectItem(i, false, false)) << name; }
  void Type(const char* name, const std::string& text) { Edit(name)->SetText(text); }
  // Finds the category item whose user data is the category number written as text, selects it,
  // and then calls OnCategorySelected itself. Selecting the item alone is not enough: the handler
  // call is what switches the shown page. If no item matches, nothing is selected, but the handler
  // still runs.
  void ChooseCategory(int category) {
    ui::CComboUI* c = Combo("keyset_function_combo");
    for (int i = 0; i < c->GetCount(); ++i)
      if (c->GetItemAt(i)->GetUserData() == std::to_string(category)) c->SelectItem(i, false, false);
    editor->OnCategorySelected();
  }
  bool Visible(const char* name) { return pm.FindControl(name)->IsVisible(); }
  // The tab index of the function pages. The category tests expect it to equal the category
  // number.
  int ShownPage() { return dynamic_cast<ui::CTabLayoutUI*>(pm.FindControl("function_switch_tablayout"))->GetCurSel(); }
  // Looks up the display text for a catalogue name key, so the expected strings follow the loaded
  // resources.
  static std::string Words(std::string_view key) { return ui::CResourceManager::GetInstance()->GetText(std::string(key)); }

  ui::CPaintManagerUI pm;
  ui::CDialogBuilder builder;
  CKeySetControlUI* editor = nullptr;
};

}  // namespace editors::test
