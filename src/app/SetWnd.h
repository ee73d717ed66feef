#pragma once
#include <functional>
#include <string>
#include <vector>

#include <json/json.h>

#include "app/LanguageManager.h"
#include "device/FirmwareList.h"
#include "platform/qt/WorkerThread.h"
#include "ui/WindowImplBase.h"

namespace app {

class CSetWnd;
class CUpdateInfoListItemUI;

// Window statuses shown under the firmware list.
enum SetWndStatus { kSetWndChecking = 0, kSetWndHaveUpdates = 1, kSetWndNoInfo = 2, kSetWndUpdating = 3,
                    kSetWndUpToDate = 4 };

// What the main window hands the settings window when it opens it.
struct SetWndOpening {
  enum class Place { ScreenCentre, BelowSettingsButton };
  ui::HWND owner = 0;           // the main window: language changes and the badge go there
  int scale = 96;               // the main window's; a scale outside the steps becomes 96
  Place place = Place::ScreenCentre;
  QRect ownerRect;              // the main window on the screen, for BelowSettingsButton
  int ownerScale = 96;          // the main window's scale, for the placement's margins
  int language = -1;            // the current language index
  std::vector<LanguageEntry> languages;
  std::vector<device::FirmwareRow> rows;  // connected devices and the program
  std::string dataRoot;         // where "XML/..." is found; empty: the program folder
  int updatingKindRow = kNoRowUpdating;  // the row the firmware updater works on
  int updatingProgress = 0;
  int workerStopMs = 500;
  // Called once every row is in the list (pictures of the window wait for it).
  std::function<void(CSetWnd*)> onListComplete;
  static constexpr int kNoRowUpdating = -2;  // -1 is the program's row
};

// The settings window: the language combo and the firmware list. Modal, one
// at a time; its list is rebuilt each time it opens by a short worker that
// hands the rows to the UI thread. It refuses to close while a row updates.
class CSetWnd : public ui::WindowImplBase {
 public:
  // Creates and places the window without running it (null when one is open
  // already); Run shows it modally and returns when it is gone.
  static CSetWnd* Prepare(const SetWndOpening& opening);
  void Run();
  // Prepare and Run; false when one is open already.
  static bool Open(const SetWndOpening& opening);
  static bool IsOpen() { return s_open != 0; }
  static ui::HWND OpenHandle() { return s_open; }
  static CSetWnd* OpenWindow();

  // "updatetime.config" in the per-user data folder.
  static std::string UpdateTimePath();
  // Today's local date as "%d-%d-%d".
  static std::string TodayText();

  int WindowStatus() const { return m_status; }
  int Scale() const { return m_scale; }
  int Language() const { return m_language; }
  const std::string& DateText() const { return m_dateText; }
  std::vector<CUpdateInfoListItemUI*> Items();
  CUpdateInfoListItemUI* UpdatingItem() const { return m_updating; }
  bool ListComplete() const { return m_listComplete; }
  // How the last stop of the worker went: true when it ended within its limit.
  bool WorkerStoppedInTime() const { return m_workerStopped; }
  // A report of the firmware updater (forwarded by the main window).
  void OnUpdateStatus(ui::WPARAM code, ui::LPARAM value);
  // Whether the window may close now: no row is on its way.
  bool MayClose();

  ui::CControlUI* CreateControl(const std::string& className) override;

 protected:
  std::string GetWindowClassName() const override { return "SetWnd"; }
  std::string GetSkinFile() override { return "setwnd.xml"; }
  void InitWindow() override;
  void Notify(ui::TNotifyUI& msg) override;
  ui::LRESULT OnSysCommand(ui::WPARAM command, bool& handled) override;
  ui::LRESULT HandleCustomMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;
  void OnFinalMessage(ui::HWND hwnd) override;

 private:
  void OnFirstLayout();
  void ReadUpdateTime();
  void FillLanguages();
  void StartWorker();
  void StopWorker();
  void AddRow(size_t index);
  void SetWindowStatus(int status);
  void ShowUpdateButton();
  void Place();

  SetWndOpening m_opening;
  ui::CControlUI* m_closeBtn = nullptr;
  ui::CControlUI* m_maxBtn = nullptr;
  ui::CControlUI* m_restoreBtn = nullptr;
  ui::CControlUI* m_minBtn = nullptr;
  ui::CControlUI* m_menuBtn = nullptr;
  ui::CControlUI* m_laterBtn = nullptr;
  platform::CWorkerThread m_worker{"settings list"};
  bool m_workerStopped = true;
  bool m_started = false;
  bool m_listComplete = false;
  int m_language = -1;
  Json::Value m_updateTime;
  std::string m_dateText;
  int m_status = -1;
  CUpdateInfoListItemUI* m_updating = nullptr;
  int m_scale = 96;
  static ui::HWND s_open;
};

}  // namespace app
