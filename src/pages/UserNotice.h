#pragma once
#include <string>

namespace pages {

// Language keys of the short notices the pages and the panels raise.
inline constexpr char kNoticeSaveFailed[] = "notice_save_failed";
inline constexpr char kNoticeWriteFailed[] = "notice_write_failed";
inline constexpr char kNoticeWriteAndSaveFailed[] = "notice_write_and_save_failed";
inline constexpr char kNoticeFolderUnwritable[] = "notice_folder_unwritable";
inline constexpr char kNoticeProfileFilesFailed[] = "notice_profile_files_failed";
inline constexpr char kNoticeImportNotProfile[] = "notice_import_not_profile";
inline constexpr char kNoticeExportFailed[] = "notice_export_failed";
inline constexpr char kNoticeSwitchFailed[] = "notice_switch_failed";

inline constexpr const char* kNoticeKeys[] = {
    kNoticeSaveFailed,        kNoticeWriteFailed,     kNoticeWriteAndSaveFailed, kNoticeFolderUnwritable,
    kNoticeProfileFilesFailed, kNoticeImportNotProfile, kNoticeExportFailed,       kNoticeSwitchFailed};

// Where a page or a panel tells the user that something they did was not
// done (a save, a device write), without stopping them: the main window
// shows one short line and takes it away again. UI thread only.
class IUserNotice {
 public:
  virtual ~IUserNotice() = default;
  // Shows the words of a language key, then detail as it is (a folder, a
  // file). A passing notice goes by itself after a few seconds; a lasting one
  // (a condition such as a folder that cannot be written) stays until the
  // next success. Either goes on the next success.
  virtual void ShowFailure(const std::string& key, const std::string& detail = {}, bool lasting = false) = 0;
  // Something the user did was done completely: a failure shown goes.
  virtual void ReportSuccess() = 0;
};

}  // namespace pages
