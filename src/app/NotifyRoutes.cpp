// The main window's routing tables, as data. Operations are bound to them by
// the window and by each panel as it comes; a route without an operation
// does nothing.
#include "app/NotifyRouter.h"

namespace app {

namespace {
// These one-letter aliases keep each table row on one line. T, Ti, P and W are simply the four
// RouteStage values.
constexpr RouteStage T = RouteStage::Type;
constexpr RouteStage Ti = RouteStage::Title;
constexpr RouteStage P = RouteStage::Prefix;
constexpr RouteStage W = RouteStage::Whole;

// Within one type, Find tries the Type, Title, Prefix and Whole rows in that order, and within a
// stage it uses the order below. Because prefixes come from the last underscore and are compared
// whole, "color_option_5", "audiocolor_option_5" and "DPI_color_option_5" each reach only their
// own row. A name such as "key_butt_keysave" splits to "key_butt_", misses the "key_" row and
// falls through to its Whole row, while "key_17" is caught by "key_" with index 17.
std::vector<RouteEntry> BuildRoutes() {
  // Worked routes: a click on "closebtn" has no underscore, so Prefix is skipped and the Title row
  // serves it. "deng_Op_tab" selectchanged splits to "deng_Op_", finds no prefix row and is served
  // by its Whole row with argument 1. "DPI_slider_3" valuechanged is served by the prefix row with
  // index 3. Rows marked true must match case exactly, so "Profile_Fun_Spread_Btn" finds no row,
  // while "close_bkcolor_btn" still reaches "Close_bkColor_btn". Rows that share a name but differ
  // in type, such as keyset_keyboard_text_edit, have separate keys and need separate
  // registrations.
  return {
      // Notifications that are not about one control.
      {"windowinit", T, "", false, 0, "first layout: start the window"},
      {"windowsize", T, "", false, 0, "root resized after a display change: apply the size policy"},

      // Click: title and notice controls first.
      {"click", Ti, "closebtn", false, 0, "hide to the tray"},
      {"click", Ti, "nodevice_ok_btn", false, 0, "hide the main window"},
      {"click", Ti, "errordevice_ok_btn", false, 0, "hide the main window"},
      {"click", Ti, "errordevice_connect_btn", false, 0, "mouse page: retry the link"},
      {"click", Ti, "control_light_status", false, 0, "toggle lighting control and broadcast it"},
      {"click", Ti, "minbtn", false, 0, "minimise"},
      {"click", Ti, "maxbtn", false, 0, "maximise"},
      {"click", Ti, "restorebtn", false, 0, "restore"},
      {"click", Ti, "skinbtn", false, 0, "open the skin chooser"},
      {"click", Ti, "setbtn", false, 0, "open the settings window"},
      // Click: prefixes.
      {"click", P, "key_", false, 0, "select key index of the device picture"},
      {"click", P, "color_option_", false, 0, "lighting editor: saved colour"},
      {"click", P, "audiocolor_option_", false, 0, "music lighting: saved colour"},
      {"click", P, "windowdeviceset_", false, 0, "open the desktop's keyboard or mouse settings"},
      {"click", P, "DPI_color_option_", false, 0, "colour picker for a DPI stage colour"},
      // Click: whole names.
      {"click", W, "default_btn", false, 0, "load the default profile after confirmation"},
      {"click", W, "reset_repeat_btn", false, 0, "keyboard: reset key repeat"},
      {"click", W, "device_add_btn", false, 0, "add a profile"},
      {"click", W, "device_sub_btn", false, 0, "delete the selected profile"},
      {"click", W, "device_export_btn", false, 0, "export the profile"},
      {"click", W, "device_import_btn", false, 0, "import a profile"},
      {"click", W, "device_copy_btn", false, 0, "copy the selected profile"},
      {"click", W, "device_reset_btn", false, 0, "reset the selected profile"},
      {"click", W, "device_profile_edit_save_btn", false, 0, "store the edited profile name"},
      {"click", W, "key_butt_keysave", false, 0, "store the key assignment and send it"},
      {"click", W, "key_butt_keydefalut", false, 0, "restore the key's default assignment"},
      {"click", W, "key_butt_keycancel", false, 0, "discard the key edit"},
      {"click", W, "key_butt_prosave", false, 0, "save all key assignments"},
      {"click", W, "macro_btn_starredio", false, 0, "start macro recording"},
      {"click", W, "macro_btn_stopredio", false, 0, "stop recording, save the key assignments"},
      {"click", W, "macro_btn_name_add", false, 0, "add a macro"},
      {"click", W, "macro_btn_name_sub", false, 0, "delete the selected macro"},
      {"click", W, "macro_btn_name_edit", false, 0, "rename the selected macro"},
      {"click", W, "macro_btn_save", false, 0, "save the macro"},
      {"click", W, "macro_btn_cancel", false, 0, "discard macro edits"},
      {"click", W, "macro_btn_export", false, 0, "export the macro"},
      {"click", W, "macro_btn_import", false, 0, "import a macro"},
      {"click", W, "macro_btn_up", false, 0, "move the event up"},
      {"click", W, "macro_btn_down", false, 0, "move the event down"},
      {"click", W, "macro_btn_uptop", false, 0, "move the event to the top"},
      {"click", W, "macro_btn_downbottom", false, 0, "move the event to the bottom"},
      {"click", W, "macro_btn_delete", false, 0, "delete the event, save the key assignments"},
      {"click", W, "macro_btn_deleteall", false, 0, "delete all events, save the key assignments"},
      {"click", W, "shootdate_save_btn", false, 0, "save the shoot data"},
      {"click", W, "shootdate_reset_btn", false, 0, "reset the shoot data"},
      {"click", W, "shootdate_import_btn", false, 0, "import shoot data"},
      {"click", W, "shootdate_export_btn", false, 0, "export shoot data"},
      {"click", W, "bullet_selected_prev", false, 0, "shoot editor: previous bullet"},
      {"click", W, "bullet_selected_next", false, 1, "shoot editor: next bullet"},
      {"click", W, "custom_bright_color_btn", false, 1, "keyboard: colour of lit keys"},
      {"click", W, "custom_off_color_btn", false, 0, "keyboard: colour of unlit keys"},
      {"click", W, "deng_same_mode", false, 0, "synchronise lighting across devices"},
      {"click", W, "hs_EQ_btn_save", false, 0, "save the custom equaliser preset"},
      {"click", W, "hs_EQ_btn_delete", false, 0, "delete the custom equaliser preset"},
      {"click", W, "hs_EQ_btn_rename", false, 0, "rename the custom equaliser preset"},
      {"click", W, "profile_fun_spread_btn", true, 0, "expand or collapse the profile panel"},
      {"click", W, "macro_inset_moveleftkey_btn", true, 1, "macro editor: move left, save"},
      {"click", W, "macro_inset_moverightkey_btn", true, 0, "macro editor: move right, save"},
      {"click", W, "macro_inset_moveupkey_btn", true, 1, "macro editor: move up, save"},
      {"click", W, "macro_inset_movedownkey_btn", true, 0, "macro editor: move down, save"},
      {"click", W, "device_select_prev", false, 0, "select the previous visible device"},
      {"click", W, "device_select_next", false, 0, "select the next visible device"},
      {"click", W, "Close_bkColor_btn", false, 0, "music lighting: black background"},
      {"click", W, "music_setting_btn", false, 0, "open the music lighting window"},

      // Selection.
      {"selectchanged", P, "DPI_enable_check_", false, 0, "enable or disable a DPI stage"},
      {"selectchanged", P, "DPI_select_check_", false, 0, "make a DPI stage current"},
      {"selectchanged", P, "polling_rate_option_", false, 0, "choose the report rate"},
      {"selectchanged", P, "repeat_delay_check_", false, 0, "keyboard: key repeat delay"},
      {"selectchanged", P, "Silent_Altitude_option_", false, 0, "choose the lift-off distance"},
      {"selectchanged", P, "Linear_Calibration_option_", false, 0, "choose straight-line correction"},
      {"selectchanged", P, "Ripple_option_", false, 0, "choose ripple control"},
      {"selectchanged", P, "mouse_device_seting_option_", false, 0, "switch the page's settings view"},
      {"selectchanged", P, "shoot_gun_op_", false, 0, "choose the shoot weapon"},
      {"selectchanged", P, "bullet_op_", false, 0, "choose the bullet"},
      {"selectchanged", P, "magic_option_", false, 0, "choose the voice effect"},
      {"selectchanged", P, "6533_eq_option_", false, 0, "choose the equaliser preset"},
      {"selectchanged", P, "key_ComBox_check_", false, 0, "key combination option, store the assignment"},
      {"selectchanged", W, "pointer_precision_check", false, 0, "pointer precision on or off"},
      {"selectchanged", W, "scrolls_page_check", false, 0, "scroll a page at a time"},
      {"selectchanged", W, "winlockflag_option", false, 0, "keyboard: lock option"},
      {"selectchanged", W, "wflag_option", false, 0, "keyboard: lock option"},
      {"selectchanged", W, "6flag_option", false, 0, "keyboard: lock option"},
      {"selectchanged", W, "device_select", false, 0, "a device selector item was chosen"},
      {"selectchanged", W, "deng_Op_tab", false, 1, "show function tab of the page"},
      {"selectchanged", W, "key_Op_tab", false, 2, "show function tab of the page"},
      {"selectchanged", W, "macro_Op_tab", false, 3, "show function tab of the page"},
      {"selectchanged", W, "system_Op_tab", false, 4, "show function tab of the page"},
      {"selectchanged", W, "cursor_Op_tab", false, 5, "show function tab of the page"},
      {"selectchanged", W, "6533_voice_Op_tab", false, 6, "show function tab of the page"},
      {"selectchanged", W, "magic_Op_tab", false, 7, "show function tab of the page"},
      {"selectchanged", W, "Virtual7.1_Op_tab", false, 8, "show function tab of the page"},
      {"selectchanged", W, "otherset_Op_tab", false, 9, "show function tab of the page"},
      {"selectchanged", W, "deng_FXL_check", false, 0, "lighting editor: direction"},
      {"selectchanged", W, "deng_FXR_check", false, 1, "lighting editor: direction"},
      {"selectchanged", W, "deng_7color_check", false, 0, "lighting editor: colourful"},
      {"selectchanged", W, "bullet_x_check", false, 0, "shoot editor: horizontal"},
      {"selectchanged", W, "bullet_y_check", false, 1, "shoot editor: vertical"},
      {"selectchanged", W, "magic_enable_option", false, 0, "voice changer on or off"},
      {"selectchanged", W, "6533_MicIn_option", false, 0, "microphone input on or off"},
      {"selectchanged", W, "6533_MicMoniter_option", false, 0, "microphone monitoring on or off"},
      {"selectchanged", W, "deng_7audiocolor_check", false, 0, "music lighting: colourful"},
      {"selectchanged", W, "audio_BkColor_check", false, 0, "music lighting: background colour"},
      {"selectchanged", W, "audio_FgColor_check", false, 1, "music lighting: foreground colour"},

      // Value.
      {"valuechanged", P, "DPI_slider_", false, 0, "DPI stage slider"},
      {"valuechanged", P, "6533_eq_hz_slider_", false, 0, "equaliser band"},
      {"valuechanged", W, "pointer_speed_slider", false, 0, "pointer speed"},
      {"valuechanged", W, "scroll_speed_slider", false, 0, "scroll speed"},
      {"valuechanged", W, "double_click_slider", false, 0, "double-click time"},
      {"valuechanged", W, "repeat_rate_slider", false, 0, "key repeat rate"},
      {"valuechanged", W, "deng_light_slider", false, 0, "lighting brightness"},
      {"valuechanged", W, "deng_speed_slider", false, 0, "lighting speed"},
      {"valuechanged", W, "6533_MicIn_slider", false, 0, "microphone input level"},
      {"valuechanged", W, "6533_MicMoniter_slider", false, 0, "microphone monitoring level"},
      {"valuechanged", W, "R_light_slider", false, 6, "music colour red to the audio companion"},
      {"valuechanged", W, "G_light_slider", false, 7, "music colour green to the audio companion"},
      {"valuechanged", W, "B_light_slider", false, 8, "music colour blue to the audio companion"},

      // Slider drag.
      {"movevaluechanged", P, "yorbe_DPI_slider_", false, 0, "mirror the slider into its DPI edit"},
      {"movevaluechanged", P, "DPI_slider_", false, 0, "update the DPI stage while dragging"},

      // Item selection.
      {"itemselect", W, "device_profile_combo", false, 0, "switch profile after 400 ms"},
      {"itemselect", W, "light_combo_modeSelect", false, 0, "choose the lighting effect"},
      {"itemselect", W, "light_combo_custommodeSelect", false, 0, "choose the custom lighting sub-mode"},
      {"itemselect", W, "keyset_function_combo", false, 0, "key function category, store the assignment"},
      {"itemselect", W, "keyset_macro_over_combo", false, 0, "macro stop condition, store the assignment"},
      {"itemselect", W, "Anti_Shake_combo_timeSelect", false, 0, "choose the debounce time"},
      {"itemselect", W, "ble_sleep1_combo", false, 0, "choose a sleep delay"},
      {"itemselect", W, "ble_sleep2_combo", false, 0, "choose a sleep delay"},
      {"itemselect", W, "device_sleep1_combo", false, 0, "choose a sleep delay"},
      {"itemselect", W, "device_sleep2_combo", false, 0, "choose a sleep delay"},
      {"itemselect", W, "logo_led_mode_combo", false, 0, "choose the logo light mode"},
      {"itemselect", W, "macro_name_list", false, 0, "select a macro"},
      {"itemselect", W, "custom_eq_name_combo", false, 0, "select a custom equaliser preset"},
      {"itemselect", W, "light_combo_ZZCCmodeSelect", false, 0, "keyboard: lighting sub-mode"},
      {"itemselect", W, "light_combo_audiomodeSelect", false, 0, "choose the music lighting style"},
      {"itemselect", W, "keyset_mousekey_combo", false, 0, "store the key assignment and send it"},
      {"itemselect", W, "keyset_mouseswing_combo", false, 0, "store the key assignment and send it"},
      {"itemselect", W, "keyset_mousewheel_combo", false, 0, "store the key assignment and send it"},
      {"itemselect", W, "keyset_mousedpi_combo", false, 0, "store the key assignment and send it"},
      {"itemselect", W, "keyset_media_combo", false, 0, "store the key assignment and send it"},
      {"itemselect", W, "keyset_system_combo", false, 0, "store the key assignment and send it"},
      {"itemselect", W, "keyset_macro_combo", false, 0, "store the key assignment and send it"},
      {"itemselect", W, "keyset_gunkey_combo", false, 0, "store the key assignment and send it"},
      {"itemselect", W, "keyset_combokey_combo", false, 0, "store the key assignment and send it"},

      // Focus lost.
      {"killfocus", P, "yorbe_DPI_edit_", false, 0, "clamp the typed DPI to 200..6500"},
      {"killfocus", P, "DPI_edit_", false, 0, "take the typed DPI for the stage"},
      {"killfocus", W, "deng_edit_R", false, 0, "lighting colour red"},
      {"killfocus", W, "deng_edit_G", false, 1, "lighting colour green"},
      {"killfocus", W, "deng_edit_B", false, 2, "lighting colour blue"},
      {"killfocus", W, "deng_audioedit_R", false, 0, "music lighting colour red"},
      {"killfocus", W, "deng_audioedit_G", false, 1, "music lighting colour green"},
      {"killfocus", W, "deng_audioedit_B", false, 2, "music lighting colour blue"},
      {"killfocus", W, "keyset_keyboard_text_edit", false, 0, "remove the input hook"},
      {"killfocus", W, "bullet_x_eidt", false, 0, "take the typed bullet value"},
      {"killfocus", W, "bullet_y_eidt", false, 1, "take the typed bullet value"},
      {"killfocus", W, "bullet_delay_eidt", false, 2, "take the typed bullet value"},
      {"killfocus", W, "macro_delay", false, 0, "take the typed delay, save the macro"},
      {"killfocus", W, "keyset_mouseswing_num_edit", false, 0, "store the key assignment and send it"},
      {"killfocus", W, "keyset_mouseswing_delay_edit", false, 0, "store the key assignment and send it"},
      {"killfocus", W, "keyset_mouseswing_speed_edit", false, 0, "store the key assignment and send it"},
      {"killfocus", W, "keyset_mousewheel_num_edit", false, 0, "store the key assignment and send it"},
      {"killfocus", W, "keyset_mousewheel_delay_edit", false, 0, "store the key assignment and send it"},
      {"killfocus", W, "keyset_mousewheel_speed_edit", false, 0, "store the key assignment and send it"},
      {"killfocus", W, "keyset_mousefire_interval_edit", false, 0, "store the key assignment and send it"},
      {"killfocus", W, "keyset_mousefire_num_edit", false, 0, "store the key assignment and send it"},
      {"killfocus", W, "keyset_macro_cycle_edit", false, 0, "store the key assignment and send it"},

      // Colour.
      {"colorchanged", W, "deng_Color_Pallet", false, 0, "lighting colour from the palette"},
      {"colorchanged", W, "deng_audioColor_Pallet", false, 0, "music lighting colour from the palette"},

      // Key light selection.
      {"click_select_end", W, "device_key_light", false, 0, "keyboard: keys chosen for per-key lighting"},
      {"click_select_end", W, "mouse_device_key_light", false, 0, "mouse: keys chosen for per-key lighting"},

      // The window's notification map, after the route.
      {"itemactivate", W, "macro_action", false, 0, "open the macro action menu"},
      {"setfocus", W, "keyset_keyboard_text_edit", false, 0, "install the input hook"},
  };
}
}  // namespace

// The table is built on the first call and kept for the rest of the program. Each router made with
// the default argument copies these rows. The name, type and description pointers in the rows
// point to string literals, so the copies stay valid.
const std::vector<RouteEntry>& MainWindowRoutes() {
  static const std::vector<RouteEntry> routes = BuildRoutes();
  return routes;
}

// Route answers NoRoute for these types before looking at the table, so a table row with one of
// these types could never be found.
bool IsIgnoredNotifyType(const std::string& type) {
  static const char* const kIgnored[] = {"msleave", "msenter", "itemclick", "textchanged", "click_wpadd",
                                         "click_wpselect"};
  for (const char* t : kIgnored)
    if (type == t) return true;
  return false;
}

// Route checks these two types first and returns Swallowed, telling the window to skip its own
// notification map for them.
bool IsSwallowedNotifyType(const std::string& type) { return type == "click_wpremove" || type == "click_wpedit"; }

}  // namespace app
