/*
 * Tests of the notification router used by the main window. SplitControlName breaks a control name
 * into a prefix and a numeric index. CNotifyRouter dispatches a notification type and control name
 * to registered operations in stages: type, title, prefix and whole name. Each stage has its own
 * case rules and an optional fixed argument. Register accepts only routes listed in
 * MainWindowRoutes. The final test checks which table routes a constructed CMainWnd actually
 * serves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "app/MainWnd.h"
#include "app/NotifyRouter.h"

namespace app {
namespace {

// The split happens at the last underscore, and the prefix keeps that underscore. The index is the
// run of leading digits after it: none gives 0, and a value past the int range is clamped to
// 0x7FFFFFFF. A name without any underscore is not split at all.
TEST(ControlNameSplit, PrefixIsEverythingUpToTheLastUnderscore) {
  struct Case {
    const char* name;
    bool split;
    const char* prefix;
    int index;
  } cases[] = {
      {"DPI_slider_3", true, "DPI_slider_", 3},
      {"key_12", true, "key_", 12},
      {"key_", true, "key_", 0},          // nothing after the underscore reads as 0
      {"key_x7", true, "key_", 0},        // non-digits read as 0
      {"key_7x", true, "key_", 7},        // leading digits only
      {"yorbe_DPI_edit_6", true, "yorbe_DPI_edit_", 6},
      {"closebtn", false, "", 0},
      {"", false, "", 0},
      {"_5", true, "_", 5},
      {"key_99999999999", true, "key_", 0x7FFFFFFF},  // saturates instead of overflowing
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE tags each failure with the case's name.
    SCOPED_TRACE(c.name);
    ControlNameSplit s = SplitControlName(c.name);
    EXPECT_EQ(s.split, c.split);
    EXPECT_EQ(s.prefix, c.prefix);
    EXPECT_EQ(s.index, c.index);
  }
}

// A router whose every route records what served it.
class RecordingRouter : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every table route gets a recorder. ASSERT fails SetUp if Register refuses any of them, so
    // the table must hold only routes Register accepts.
    for (const RouteEntry& r : MainWindowRoutes()) {
      ASSERT_TRUE(router.Register(r.type, r.stage, r.name, [this](const RouteCall& call) { calls.push_back(call); }))
          << r.type << " " << r.name;
    }
  }
  CNotifyRouter router;
  // Each served Route call appends its RouteCall, which carries the route entry, the parsed index,
  // the argument and the original name.
  std::vector<RouteCall> calls;
};

// The columns are type, name, expected result, and then, for Served rows only, the serving route's
// stage, its registered name, the parsed index and the route's fixed argument. For example,
// "key_butt_keysave" splits to "key_butt_", which is no prefix route, so the whole-name route
// serves it with index 0. "Device_Add_Btn" matches a whole route that ignores case, while
// "Profile_Fun_Spread_Btn" does not, because that route is case-sensitive. Types themselves
// compare exactly.
TEST_F(RecordingRouter, StagesAndCaseRulesPickTheRoute) {
  struct Case {
    const char* type;
    const char* name;
    RouteResult result;
    RouteStage stage;
    const char* route;
    int index;
    int argument;
  } cases[] = {
      {"click", "key_12", RouteResult::Served, RouteStage::Prefix, "key_", 12, 0},
      {"click", "KEY_3", RouteResult::Served, RouteStage::Prefix, "key_", 3, 0},  // prefixes ignore case
      {"click", "key_", RouteResult::Served, RouteStage::Prefix, "key_", 0, 0},
      // Splits to "key_butt_", which is no prefix route: served by its whole name.
      {"click", "key_butt_keysave", RouteResult::Served, RouteStage::Whole, "key_butt_keysave", 0, 0},
      {"click", "closebtn", RouteResult::Served, RouteStage::Title, "closebtn", 0, 0},
      {"click", "Device_Add_Btn", RouteResult::Served, RouteStage::Whole, "device_add_btn", 0, 0},
      {"click", "profile_fun_spread_btn", RouteResult::Served, RouteStage::Whole, "profile_fun_spread_btn", 0, 0},
      {"click", "Profile_Fun_Spread_Btn", RouteResult::NoRoute, RouteStage::Whole, "", 0, 0},
      {"click", "macro_inset_moveupkey_btn", RouteResult::Served, RouteStage::Whole, "macro_inset_moveupkey_btn", 0, 1},
      {"click", "DPI_color_option_4", RouteResult::Served, RouteStage::Prefix, "DPI_color_option_", 4, 0},
      {"valuechanged", "DPI_slider_2", RouteResult::Served, RouteStage::Prefix, "DPI_slider_", 2, 0},
      {"valuechanged", "B_light_slider", RouteResult::Served, RouteStage::Whole, "B_light_slider", 0, 8},
      {"movevaluechanged", "yorbe_DPI_slider_4", RouteResult::Served, RouteStage::Prefix, "yorbe_DPI_slider_", 4, 0},
      {"selectchanged", "Virtual7.1_Op_tab", RouteResult::Served, RouteStage::Whole, "Virtual7.1_Op_tab", 0, 8},
      {"selectchanged", "device_select", RouteResult::Served, RouteStage::Whole, "device_select", 0, 0},
      {"selectchanged", "synchro_device_select", RouteResult::NoRoute, RouteStage::Whole, "", 0, 0},
      {"killfocus", "yorbe_DPI_edit_1", RouteResult::Served, RouteStage::Prefix, "yorbe_DPI_edit_", 1, 0},
      {"killfocus", "DPI_edit_5", RouteResult::Served, RouteStage::Prefix, "DPI_edit_", 5, 0},
      {"windowinit", "anything", RouteResult::Served, RouteStage::Type, "", 0, 0},
      // Types compare exactly; a type without routes and the no-effect types do nothing.
      {"Click", "closebtn", RouteResult::NoRoute, RouteStage::Whole, "", 0, 0},
      {"itemclick", "device_select", RouteResult::NoRoute, RouteStage::Whole, "", 0, 0},
      {"msenter", "key_1", RouteResult::NoRoute, RouteStage::Whole, "", 0, 0},
      {"click_wpremove", "key_1", RouteResult::Swallowed, RouteStage::Whole, "", 0, 0},
      {"click_wpedit", "closebtn", RouteResult::Swallowed, RouteStage::Whole, "", 0, 0},
      {"click_wpadd", "closebtn", RouteResult::NoRoute, RouteStage::Whole, "", 0, 0},
  };
  // The stage, route, index and argument of rows that are not Served are never read.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.name);
    // Cleared each time so the size check below counts only this case's calls.
    calls.clear();
    EXPECT_EQ(router.Route(c.type, c.name), c.result);
    // Any result other than Served, including Swallowed, must not run an operation.
    if (c.result != RouteResult::Served) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    // A name that could match more than one stage is still served by exactly one route.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].route->stage, c.stage);
    EXPECT_STREQ(calls[0].route->name, c.route);
    EXPECT_EQ(calls[0].index, c.index);
    EXPECT_EQ(calls[0].argument, c.argument);
    // The call carries the name as given, for example "KEY_3", not the case-folded form used for
    // matching.
    EXPECT_EQ(calls[0].name, c.name);
  }
}

// A fresh router knows the table but has no operations, so a table route yields Unregistered
// rather than NoRoute. Register returns false for a misspelt name, for a right name under the
// wrong stage or type, and for a case-sensitive route given in the wrong case.
TEST(NotifyRouter, RouteWithoutOperationDoesNothingAndTyposAreRefused) {
  CNotifyRouter router;
  EXPECT_EQ(router.Route("click", "device_add_btn"), RouteResult::Unregistered);
  EXPECT_FALSE(router.Register("click", RouteStage::Whole, "device_add_buton", [](const RouteCall&) {}));
  // The right name in the wrong stage or type is no route either.
  EXPECT_FALSE(router.Register("click", RouteStage::Prefix, "device_add_btn", [](const RouteCall&) {}));
  EXPECT_FALSE(router.Register("selectchanged", RouteStage::Whole, "device_add_btn", [](const RouteCall&) {}));
  // Case-sensitive routes register only under their exact name.
  EXPECT_FALSE(router.Register("click", RouteStage::Whole, "Profile_fun_spread_btn", [](const RouteCall&) {}));
  int served = 0;
  // "device_add_btn" ignores case, so registering it in upper case binds the lower-case route that
  // Route then serves once.
  EXPECT_TRUE(router.Register("click", RouteStage::Whole, "DEVICE_ADD_BTN", [&](const RouteCall&) { ++served; }));
  EXPECT_EQ(router.Route("click", "device_add_btn"), RouteResult::Served);
  EXPECT_EQ(served, 1);
}

// An Operation returns a RouteResult, and StopRouting is passed back from Route unchanged.
TEST(NotifyRouter, AnOperationCanStopRouting) {
  CNotifyRouter router;
  router.Register("click", RouteStage::Title, "closebtn",
                  CNotifyRouter::Operation([](const RouteCall&) { return RouteResult::StopRouting; }));
  // Title routes ignore case, so "CloseBtn" reaches the "closebtn" route.
  EXPECT_EQ(router.Route("click", "CloseBtn"), RouteResult::StopRouting);
}

TEST(NotifyRouter, EveryTableRouteIsUniqueSoNoneHidesAnother) {
  // Keys are inserted in order, and insert().second is false for a repeat, which flags the
  // duplicate key.
  std::set<std::string> seen;
  for (const RouteEntry& r : MainWindowRoutes()) {
    // The key joins type, stage name and route name, the same format as UnregisteredRoutes.
    std::string key = std::string(r.type) + " " + RouteStageName(r.stage) + " " + r.name;
    // Case-insensitive routes are folded to lower case, so two entries differing only in case
    // count as the same route.
    if (!r.caseSensitive) std::transform(key.begin(), key.end(), key.begin(), ::tolower);
    EXPECT_TRUE(seen.insert(key).second) << key;
  }
}

// What the main window serves today; every other route of the tables waits for
// the part of the program that brings its operation, and is listed here.
TEST(MainWindowRoutes, RoutesWithoutOperationAreListed) {
  // Building the main window registers its operations into its router.
  CMainWnd wnd;
  // Each entry is "type stage name". Type-stage routes have an empty name, which leaves a trailing
  // space.
  const std::set<std::string> served = {
      "windowinit type ", "windowsize type ",
      "click title closebtn", "click title nodevice_ok_btn", "click title errordevice_ok_btn",
      "click title errordevice_connect_btn", "click title control_light_status", "click title minbtn",
      "click title maxbtn", "click title restorebtn", "click title skinbtn", "click title setbtn",
      "click whole device_select_prev", "click whole device_select_next",
      "selectchanged whole device_select",
      "selectchanged whole deng_Op_tab", "selectchanged whole key_Op_tab", "selectchanged whole macro_Op_tab",
      "selectchanged whole system_Op_tab", "selectchanged whole cursor_Op_tab",
      "selectchanged whole 6533_voice_Op_tab", "selectchanged whole magic_Op_tab",
      "selectchanged whole Virtual7.1_Op_tab", "selectchanged whole otherset_Op_tab",
      "click whole device_add_btn", "click whole device_copy_btn", "click whole device_sub_btn",
      "click whole device_import_btn", "click whole device_export_btn", "click whole device_reset_btn",
      "click whole device_profile_edit_save_btn", "click whole profile_fun_spread_btn", "click whole default_btn",
      "itemselect whole device_profile_combo",
      // The performance panel.
      "selectchanged prefix polling_rate_option_", "selectchanged prefix Silent_Altitude_option_",
      "selectchanged prefix Linear_Calibration_option_", "selectchanged prefix Ripple_option_",
      "selectchanged prefix DPI_enable_check_", "selectchanged prefix DPI_select_check_",
      "selectchanged prefix mouse_device_seting_option_", "selectchanged whole pointer_precision_check",
      "selectchanged whole scrolls_page_check", "valuechanged prefix DPI_slider_",
      "valuechanged whole pointer_speed_slider", "valuechanged whole scroll_speed_slider",
      "valuechanged whole double_click_slider", "movevaluechanged prefix DPI_slider_",
      "movevaluechanged prefix yorbe_DPI_slider_", "itemselect whole Anti_Shake_combo_timeSelect",
      "itemselect whole ble_sleep1_combo", "itemselect whole ble_sleep2_combo",
      "itemselect whole device_sleep1_combo", "itemselect whole device_sleep2_combo",
      "itemselect whole logo_led_mode_combo", "killfocus prefix DPI_edit_", "killfocus prefix yorbe_DPI_edit_",
      "click prefix DPI_color_option_",
      // The keyboard rows of the performance panel.
      "selectchanged whole winlockflag_option", "selectchanged whole wflag_option", "selectchanged whole 6flag_option",
      "selectchanged prefix repeat_delay_check_", "valuechanged whole repeat_rate_slider", "click whole reset_repeat_btn",
      // The key assignment editor and the drawn keys.
      "click prefix key_", "click whole key_butt_keysave", "click whole key_butt_keydefalut",
      "click whole key_butt_keycancel", "click whole key_butt_prosave", "itemselect whole keyset_function_combo",
      "itemselect whole keyset_macro_over_combo", "itemselect whole keyset_mousekey_combo",
      "itemselect whole keyset_mouseswing_combo", "itemselect whole keyset_mousewheel_combo",
      "itemselect whole keyset_mousedpi_combo", "itemselect whole keyset_media_combo",
      "itemselect whole keyset_system_combo", "itemselect whole keyset_macro_combo",
      "itemselect whole keyset_gunkey_combo", "itemselect whole keyset_combokey_combo",
      "killfocus whole keyset_mouseswing_num_edit", "killfocus whole keyset_mouseswing_delay_edit",
      "killfocus whole keyset_mouseswing_speed_edit", "killfocus whole keyset_mousewheel_num_edit",
      "killfocus whole keyset_mousewheel_delay_edit", "killfocus whole keyset_mousewheel_speed_edit",
      "killfocus whole keyset_mousefire_interval_edit", "killfocus whole keyset_mousefire_num_edit",
      "killfocus whole keyset_macro_cycle_edit", "selectchanged prefix key_ComBox_check_",
      "setfocus whole keyset_keyboard_text_edit", "killfocus whole keyset_keyboard_text_edit",
      // The lighting editor.
      "itemselect whole light_combo_modeSelect", "valuechanged whole deng_light_slider",
      "valuechanged whole deng_speed_slider", "colorchanged whole deng_Color_Pallet",
      "killfocus whole deng_edit_R", "killfocus whole deng_edit_G", "killfocus whole deng_edit_B",
      "click prefix color_option_", "selectchanged whole deng_7color_check", "selectchanged whole deng_FXL_check",
      "selectchanged whole deng_FXR_check", "click whole deng_same_mode",
      // Its keyboard groups: sub-mode, custom group and music lighting.
      "itemselect whole light_combo_ZZCCmodeSelect", "itemselect whole light_combo_custommodeSelect",
      "itemselect whole light_combo_audiomodeSelect", "selectchanged whole deng_7audiocolor_check",
      "selectchanged whole audio_BkColor_check", "selectchanged whole audio_FgColor_check",
      "colorchanged whole deng_audioColor_Pallet", "killfocus whole deng_audioedit_R",
      "killfocus whole deng_audioedit_G", "killfocus whole deng_audioedit_B", "click prefix audiocolor_option_",
      "click whole Close_bkColor_btn",
      // The macro editor.
      "itemselect whole macro_name_list", "click whole macro_btn_name_add", "click whole macro_btn_name_sub",
      "click whole macro_btn_name_edit", "click whole macro_btn_save", "click whole macro_btn_cancel",
      "click whole macro_btn_export", "click whole macro_btn_import", "click whole macro_btn_up",
      "click whole macro_btn_down", "click whole macro_btn_uptop", "click whole macro_btn_downbottom",
      "click whole macro_btn_delete", "click whole macro_btn_deleteall", "click whole macro_btn_starredio",
      "click whole macro_btn_stopredio", "click whole macro_inset_moveleftkey_btn",
      "click whole macro_inset_moverightkey_btn", "click whole macro_inset_moveupkey_btn",
      "click whole macro_inset_movedownkey_btn", "killfocus whole macro_delay", "itemactivate whole macro_action",
      // The recoil pattern editor.
      "selectchanged prefix shoot_gun_op_", "selectchanged prefix bullet_op_", "click whole bullet_selected_prev",
      "click whole bullet_selected_next", "killfocus whole bullet_x_eidt", "killfocus whole bullet_y_eidt",
      "killfocus whole bullet_delay_eidt", "selectchanged whole bullet_x_check", "selectchanged whole bullet_y_check",
      "click whole shootdate_reset_btn", "click whole shootdate_import_btn", "click whole shootdate_export_btn",
      "click whole shootdate_save_btn",
      // Music lighting.
      "click whole music_setting_btn", "valuechanged whole R_light_slider", "valuechanged whole G_light_slider",
      "valuechanged whole B_light_slider",
      // The headset's voice and magic editors.
      "selectchanged whole magic_enable_option", "selectchanged prefix magic_option_",
      "selectchanged prefix 6533_eq_option_", "selectchanged whole 6533_MicIn_option",
      "selectchanged whole 6533_MicMoniter_option", "valuechanged whole 6533_MicIn_slider",
      "valuechanged whole 6533_MicMoniter_slider", "valuechanged prefix 6533_eq_hz_slider_",
      "itemselect whole custom_eq_name_combo", "click whole hs_EQ_btn_save", "click whole hs_EQ_btn_rename",
      "click whole hs_EQ_btn_delete",
  };
  // UnregisteredRoutes lists table routes that have no operation yet, in the same key format.
  const std::vector<std::string> waiting = wnd.Router().UnregisteredRoutes();
  // Together with the disjointness check below, the sum shows that every table route is either
  // served or waiting, provided the served entries are distinct table routes.
  EXPECT_EQ(waiting.size() + served.size(), MainWindowRoutes().size());
  for (const std::string& w : waiting) EXPECT_FALSE(served.count(w)) << w << " should be served";
  // The waiting routes are printed so a run shows what still lacks an operation.
  std::cout << "Routes without an operation yet (" << waiting.size() << "):\n";
  for (const std::string& w : waiting) std::cout << "  " << w << "\n";
}

}  // namespace
}  // namespace app
