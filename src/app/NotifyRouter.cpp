/*
 * Notifications are sent to operations through a fixed table of RouteEntry rows and a map from row
 * keys to operations. Register finds the table row with the given type, stage and name and stores
 * the operation under that row's key. Find walks the stages in order and returns the first row
 * that matches the sender's name; for prefix rows it also returns the number after the last
 * underscore. Route checks the swallowed and ignored types first, then calls Find, looks up the
 * operation by key and calls it with a RouteCall. The table must be registered against before
 * routing does anything.
 */
#include "app/NotifyRouter.h"

#include <cctype>

#include "ui/ControlUI.h"
#include "ui/NameNoCase.h"

namespace app {

ControlNameSplit SplitControlName(const std::string& name) {
  ControlNameSplit s;
  // The split is at the last underscore, so "key_butt_keysave" gives the prefix "key_butt_" and
  // not "key_".
  const size_t at = name.rfind('_');
  if (at == std::string::npos) return s;
  s.split = true;
  // The prefix keeps its trailing underscore, so it can be compared directly with prefix rows such
  // as "DPI_slider_".
  s.prefix = name.substr(0, at + 1);
  // Leading sign and digits only, as atoi reads them; anything else is 0.
  size_t i = at + 1;
  bool negative = false;
  // Only one sign is read. For example, "x_-3" gives -3, "x_+3" gives 3 and "x_12ab" gives 12.
  if (i < name.size() && (name[i] == '-' || name[i] == '+')) negative = name[i++] == '-';
  long long v = 0;
  for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
    v = v * 10 + (name[i] - '0');
    // A run of digits that is too long stops growing at 2147483647, so a negative one ends at
    // -2147483647.
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;  // an absurd index saturates instead of overflowing
  }
  // A name that ends in the underscore, or has no digits after it, splits with index 0.
  s.index = static_cast<int>(negative ? -v : v);
  return s;
}

const char* RouteStageName(RouteStage stage) {
  switch (stage) {
    case RouteStage::Type: return "type";
    case RouteStage::Title: return "title";
    case RouteStage::Prefix: return "prefix";
    case RouteStage::Whole: return "whole";
  }
  return "?";
}

CNotifyRouter::CNotifyRouter(const std::vector<RouteEntry>& routes) : m_routes(routes) {}

std::string CNotifyRouter::Key(const RouteEntry& r) {
  std::string name = r.name;
  if (!r.caseSensitive)
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Names that ignore case are lowercased here, so registering "CloseBtn" and routing "closebtn"
  // reach the same map entry. The Type row's empty name gives a key that ends in a space.
  return std::string(r.type) + ' ' + RouteStageName(r.stage) + ' ' + name;
}

bool CNotifyRouter::Register(const std::string& type, RouteStage stage, const std::string& name, Operation op) {
  for (const RouteEntry& r : m_routes) {
    if (type != r.type || stage != r.stage) continue;
    // Only the first matching row is bound. Registering the same row again replaces its operation.
    const bool same = r.caseSensitive ? name == r.name : ui::EqualsNoCase(name, r.name);
    if (!same) continue;
    // The key comes from the table row and not from the caller's spelling, so Route, which also
    // keys by row, finds it.
    m_ops[Key(r)] = std::move(op);
    return true;
  }
  return false;
}

bool CNotifyRouter::Register(const std::string& type, RouteStage stage, const std::string& name,
                             std::function<void(const RouteCall&)> op) {
  // The wrapper always reports Served, so an operation registered this way never stops routing.
  return Register(type, stage, name, Operation([op = std::move(op)](const RouteCall& call) {
                    op(call);
                    return RouteResult::Served;
                  }));
}

const RouteEntry* CNotifyRouter::Find(const std::string& type, const std::string& name, int* index) const {
  // Stages in their order; within one stage the table order decides.
  const ControlNameSplit split = SplitControlName(name);
  for (RouteStage stage : {RouteStage::Type, RouteStage::Title, RouteStage::Prefix, RouteStage::Whole}) {
    // A name without an underscore has no prefix, so prefix rows are not tried for it.
    if (stage == RouteStage::Prefix && !split.split) continue;
    for (const RouteEntry& r : m_routes) {
      if (r.stage != stage || type != r.type) continue;
      bool match = false;
      switch (stage) {
        case RouteStage::Type: match = true; break;
        // Prefix rows are compared whole and ignore case. "yorbe_DPI_slider_2" matches only the
        // "yorbe_DPI_slider_" row, never "DPI_slider_".
        case RouteStage::Prefix: match = ui::EqualsNoCase(split.prefix, r.name); break;
        case RouteStage::Title:
        case RouteStage::Whole: match = r.caseSensitive ? name == r.name : ui::EqualsNoCase(name, r.name); break;
      }
      if (!match) continue;
      // The index is 0 for every stage except Prefix.
      if (index) *index = stage == RouteStage::Prefix ? split.index : 0;
      return &r;
    }
  }
  return nullptr;
}

RouteResult CNotifyRouter::Route(ui::TNotifyUI& msg) const {
  return Route(msg.sType, msg.pSender ? msg.pSender->GetName() : std::string(), &msg);
}

RouteResult CNotifyRouter::Route(const std::string& type, const std::string& name, ui::TNotifyUI* msg) const {
  // Swallowed types are checked before ignored ones, and neither looks at the table.
  if (IsSwallowedNotifyType(type)) return RouteResult::Swallowed;
  if (IsIgnoredNotifyType(type)) return RouteResult::NoRoute;
  int index = 0;
  const RouteEntry* r = Find(type, name, &index);
  if (!r) return RouteResult::NoRoute;
  auto it = m_ops.find(Key(*r));
  // The first matching row decides. If it has no operation the result is Unregistered, and later
  // stages are not tried, even when they have registered rows.
  if (it == m_ops.end() || !it->second) return RouteResult::Unregistered;
  RouteCall call;
  call.route = r;
  call.msg = msg;
  call.name = name;
  call.index = index;
  call.argument = r->argument;
  return it->second(call);
}

std::vector<std::string> CNotifyRouter::UnregisteredRoutes() const {
  std::vector<std::string> out;
  for (const RouteEntry& r : m_routes) {
    const std::string key = Key(r);
    // Rows are listed with their name as written in the table, not lowercased.
    if (!m_ops.count(key)) out.push_back(std::string(r.type) + ' ' + RouteStageName(r.stage) + ' ' + r.name);
  }
  return out;
}

}  // namespace app
