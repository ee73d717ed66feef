/*
 * Builds Qt pop-up menus from a menu layout given either as inline XML or as the name of a layout
 * file. CreateMenu reads the bytes, parses the elements into a tree of Items with a stack that
 * tracks the open element, then Fill turns that tree into actions, separators and submenus.
 * Choosing an action sends the owner window WM_MENUCLICK through the message loop. Show and
 * ShowAtCursor only build the menu and pop it up; ShowAtCursor also closes the menu it opened
 * before.
 */
#include "ui/MenuWnd.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QXmlStreamReader>

#include <vector>

#include "platform/qt/MessageLoop.h"
#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"
#include "ui/HostWidget.h"
#include "ui/WindowWnd.h"

namespace ui {

namespace {
constexpr char kStyle[] =
    "QMenu{background:#262A33;border:1px solid #30343F;color:#E8EAF0;padding:4px;}"
    "QMenu::item{padding:7px 22px 7px 14px;border-radius:4px;}"
    "QMenu::item:selected{background:rgba(0,153,255,90);}"
    "QMenu::separator{height:1px;background:#30343F;margin:4px 8px;}";

// Text whose first non-blank character is '<' is taken as the layout itself. Anything else is
// looked up as a layout name through the resource manager. An empty result means the layout could
// not be read.
QByteArray ReadLayout(const std::string& layout) {
  size_t first = layout.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && layout[first] == '<') return QByteArray::fromStdString(layout);
  std::string path = CResourceManager::GetInstance()->GetXmlPath(layout);
  // A path that does not start with '/' is relative to the resource directory, so "menu.xml"
  // becomes that directory plus "menu.xml".
  if (path.empty() || path[0] != '/') path = CPaintManagerUI::GetResourcePath() + path;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}
}  // namespace

namespace {
// One parsed element: a separator when line is set, a submenu when it has children, otherwise a
// clickable entry.
struct Item {
  std::string name, text;
  bool line = false, enabled = true;
  std::vector<Item> children;
};

// A submenu takes only its text from the item; its name and enabled flag are not used. Each level
// gets the style sheet again.
void Fill(QMenu* menu, const std::vector<Item>& items, HWND owner) {
  for (const Item& it : items) {
    if (it.line) {
      menu->addSeparator();
      continue;
    }
    QString text = QString::fromStdString(CResourceManager::GetInstance()->GetText(it.text));
    if (!it.children.empty()) {
      QMenu* sub = menu->addMenu(text);
      sub->setStyleSheet(kStyle);
      Fill(sub, it.children, owner);
      continue;
    }
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromStdString(it.name));
    action->setEnabled(it.enabled);
    std::string name = it.name;
    // The pointer in lParam refers to a local copy that exists only until Send returns, so a
    // receiver must copy the name if it needs it later.
    QObject::connect(action, &QAction::triggered, action, [owner, name] {
      std::string item = name;
      platform::CMessageLoop::Instance().Send(owner, platform::WM_MENUCLICK, 0, reinterpret_cast<LPARAM>(&item));
    });
  }
}
}  // namespace

QMenu* CMenuWnd::CreateMenu(HWND owner, const std::string& layout, std::string* error) {
  QByteArray data = ReadLayout(layout);
  if (data.isEmpty()) {
    if (error) *error = "cannot read menu " + layout;
    return nullptr;
  }
  Item root;
  // The stack only ever holds the chain from the root down to the open element. New children are
  // only pushed onto the top item's vector, so the pointers below it stay valid.
  std::vector<Item*> stack;
  bool seenMenu = false;
  QXmlStreamReader xml(data);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      // The outermost element only marks whether the layout is a Menu. Every element inside it
      // becomes an Item, whatever its name.
      if (stack.empty()) {
        seenMenu = xml.name() == u"Menu";
        stack.push_back(&root);
        continue;
      }
      Item item;
      auto a = xml.attributes();
      item.name = a.value("name").toString().toStdString();
      item.text = a.value("text").toString().toStdString();
      item.line = a.value("line") == u"true";
      item.enabled = a.value("enabled") != u"false";
      stack.back()->children.push_back(item);
      stack.push_back(&stack.back()->children.back());
    } else if (xml.isEndElement() && !stack.empty()) {
      stack.pop_back();
    }
  }
  // A parse error, or a root not named Menu, returns null. Items parsed up to that point are
  // discarded.
  if (xml.hasError() || !seenMenu) {
    if (error) *error = "menu is not well-formed";
    return nullptr;
  }
  CWindowWnd* ownerWnd = CWindowWnd::FromHWND(owner);
  // With no window known for owner, the menu has no parent widget.
  auto* menu = new QMenu(ownerWnd ? static_cast<QWidget*>(ownerWnd->GetWidget()) : nullptr);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setStyleSheet(kStyle);
  Fill(menu, root.children, owner);
  return menu;
}

bool CMenuWnd::Show(HWND owner, const std::string& layout, QPoint screenPoint) {
  QMenu* menu = CreateMenu(owner, layout);
  if (!menu) return false;
  menu->popup(screenPoint);
  return true;
}

bool CMenuWnd::ShowAtCursor(HWND owner, const std::string& layout) {
  // The QPointer becomes null on its own once the earlier menu deletes itself on close, so closing
  // it again is skipped.
  static QPointer<QMenu> open;
  if (open) open->close();
  QMenu* menu = CreateMenu(owner, layout);
  if (!menu) return false;
  open = menu;
  menu->popup(QCursor::pos());
  return true;
}

}  // namespace ui
