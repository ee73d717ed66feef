#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/UIDefs.h"

namespace app {

// A control name split at its last underscore: "DPI_slider_3" gives the
// prefix "DPI_slider_" and index 3. The index is read like atoi (leading
// digits, anything else gives 0). A name without an underscore does not split.
struct ControlNameSplit {
  bool split = false;
  std::string prefix;
  int index = 0;
};
ControlNameSplit SplitControlName(const std::string& name);

// How a route matches the sender. Stages run in this order for a type and
// the first route that matches serves the notification.
enum class RouteStage {
  Type,    // every notification of the type, whatever the sender
  Title,   // title bar and notice controls, by whole name
  Prefix,  // the split prefix
  Whole,   // the whole name
};

// One row of the routing tables: which notification goes to which operation.
struct RouteEntry {
  const char* type;
  RouteStage stage;
  const char* name;     // empty for Type routes
  bool caseSensitive;   // whole names only; prefixes always ignore case
  int argument;         // fixed number the operation takes (tab number, direction), else 0
  const char* what;     // the operation, for listings
};

// Every route of the main window, registered or not.
const std::vector<RouteEntry>& MainWindowRoutes();

// Notification types the main window takes no action on, and the two that
// also skip the window's notification map.
bool IsIgnoredNotifyType(const std::string& type);
bool IsSwallowedNotifyType(const std::string& type);

// What an operation is called with.
struct RouteCall {
  const RouteEntry* route = nullptr;
  ui::TNotifyUI* msg = nullptr;
  std::string name;
  int index = 0;     // the split index for prefix routes
  int argument = 0;  // the route's fixed argument
};

enum class RouteResult {
  NoRoute,        // no route for this type and name
  Unregistered,   // a route exists but nothing serves it yet: nothing happens
  Served,         // the operation ran
  StopRouting,    // the operation ran and asked that nothing else sees the notification
  Swallowed,      // a type that must not reach the window's own handling
};

// Routes notifications by type and control name to registered operations.
class CNotifyRouter {
 public:
  using Operation = std::function<RouteResult(const RouteCall&)>;

  explicit CNotifyRouter(const std::vector<RouteEntry>& routes = MainWindowRoutes());

  // Binds an operation to the table's route of this type, stage and name.
  // False when the table has no such route (a typo is caught at once).
  bool Register(const std::string& type, RouteStage stage, const std::string& name, Operation op);
  // Convenience for operations that never stop routing.
  bool Register(const std::string& type, RouteStage stage, const std::string& name,
                std::function<void(const RouteCall&)> op);

  RouteResult Route(ui::TNotifyUI& msg) const;
  // For callers without a control: the sender's name is given.
  RouteResult Route(const std::string& type, const std::string& name, ui::TNotifyUI* msg = nullptr) const;

  // The route that would serve a notification; null when none.
  const RouteEntry* Find(const std::string& type, const std::string& name, int* index = nullptr) const;

  // "type stage name" of every route in the table without an operation.
  std::vector<std::string> UnregisteredRoutes() const;

 private:
  static std::string Key(const RouteEntry& r);
  std::vector<RouteEntry> m_routes;
  std::map<std::string, Operation> m_ops;
};

const char* RouteStageName(RouteStage stage);

}  // namespace app
