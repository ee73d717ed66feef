#pragma once
#include <functional>

class CBasicProfiledata;
class CMacroStore;
class CProfileListModel;

enum class MacroDeletionStatus {
  Deleted,
  NoSuchMacro,  // the position names no macro
  Declined,     // the selected profile uses the macro and the question was declined
  WriteFailed,  // a file could not be written: every file is as it was
};

struct MacroDeletionResult {
  MacroDeletionStatus status = MacroDeletionStatus::NoSuchMacro;
  int position = -1;                    // the deleted macro's former position
  bool selectedProfileChanged = false;  // the page's keys changed: refresh and send them
};

// Deletes a macro of a device everywhere it is known. Key assignments hold
// macro numbers, so every key of every profile that plays the macro gets its
// default function back and every key of a later macro moves down by one. The
// profiles' files, "macro.config" and the removal of the event file are one
// change: a failure at any step leaves every file as it was, and the numbers
// in the profiles never disagree with the list.
//
// profiles is the device's loaded profile list; page holds the selected
// profile (its current document and profile path), which is changed in
// memory too. Without page, the selected profile is changed on disk like the
// others. Both may be null when the device has no profiles. When the selected
// profile uses the macro, confirmSelectedUse decides before anything changes.
MacroDeletionResult DeleteMacro(CMacroStore& macros, int position, CProfileListModel* profiles,
                                CBasicProfiledata* page, const std::function<bool()>& confirmSelectedUse);
