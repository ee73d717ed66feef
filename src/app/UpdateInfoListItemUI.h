#pragma once
#include <string>

#include "ui/ListUI.h"

namespace ui {
class CCheckBoxUI;
}

namespace app {

// How a firmware row looks in each of its statuses (0 to 8).
struct UpdateItemLook {
  const char* textKey = "";  // language key of the status text
  bool progressShown = false;
  bool okShown = false;      // "update_status_ok"
  bool tickEnabled = false;
  bool untick = false;       // the status clears the tick
  bool grey = false;         // the name in grey instead of the accent colours
};
UpdateItemLook LookOfUpdateStatus(int status);

// Item statuses; the settings window creates every row as UpToDate.
enum UpdateItemStatus {
  kUpdateNone = 0, kUpdateAvailable = 1, kUpdateAvailableToo = 2, kDownloadWaiting = 3, kDownloading = 4,
  kDownloaded = 5, kUpdating = 6, kUpToDate = 7, kUpdateFailed = 8,
};

// One row of the settings window's firmware list, from
// "XML/CustomControlXML/device_Update_list_item.xml": a tick box named after
// the device, the current and new version, the status text, the progress.
class CUpdateInfoListItemUI : public ui::CListContainerElementUI {
 public:
  static constexpr char kClassName[] = "UpdateInfoListItemUI";
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;
  void DoEvent(ui::TEventUI& event) override;

  void SetDeviceName(const std::string& name);
  std::string DeviceName() const;
  void SetOldRev(const std::string& text);
  std::string OldRev() const;
  // Hidden while empty.
  void SetNewRev(const std::string& text);
  std::string NewRev() const;

  int Status() const { return m_status; }
  void SetStatus(int status);
  int Progress() const { return m_progress; }
  // 0 to 100, shown as "%d%".
  void SetProgress(int value);

  bool IsTicked() const;
  void SetTicked(bool ticked);
  ui::CCheckBoxUI* TickBox();

  // The row's device-kind row (-1 for the program), for binding reports to it.
  int KindRow() const { return m_kindRow; }
  void SetKindRow(int row) { m_kindRow = row; }

 private:
  ui::CControlUI* Sub(const char* name);
  int m_status = kUpToDate;
  int m_progress = 0;
  int m_kindRow = -1;
};

}  // namespace app
