/*
 * Turns a layout, given inline as XML or as a name resolved to a file, into a tree of controls.
 * ParseXml first reads the XML into Node values. Builder then walks them: font, default and style
 * elements go to the paint manager, Include elements load further layouts, and every other element
 * is created through the factory and then through the callback. Each control gets the manager,
 * then its children, then joins its parent, and only after that receives its default attributes
 * and its own. Messages are collected in the builder's m_error.
 */
#include "ui/DialogBuilder.h"

#include <QFile>
#include <QXmlStreamReader>

#include <vector>

#include "ui/ContainerUI.h"
#include "ui/ControlFactory.h"
#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"
#include "ui/ResourceManager.h"

namespace ui {

namespace {

// One parsed element, held by value: attributes in document order and children nested inside it.
struct Node {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attrs;
  std::vector<Node> children;

  std::string Attr(const std::string& key, const std::string& fallback = {}) const {
    // Linear search; the first matching key wins.
    for (const auto& [k, v] : attrs)
      if (k == key) return v;
    return fallback;
  }
};

constexpr int kMaxIncludeDepth = 8;

bool ParseXml(const QByteArray& data, Node& out, std::string& error) {
  QXmlStreamReader xml(data);
  // Holds the open elements. A pointer stays valid because a children vector grows only while its
  // owner is on top, and by then its earlier children are closed.
  std::vector<Node*> stack;
  bool haveRoot = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      Node node;
      node.name = xml.name().toString().toStdString();
      for (const QXmlStreamAttribute& a : xml.attributes())
        node.attrs.emplace_back(a.name().toString().toStdString(), a.value().toString().toStdString());
      if (stack.empty()) {
        // A second top-level element stops reading, and the tree built so far is kept.
        if (haveRoot) break;
        out = std::move(node);
        haveRoot = true;
        stack.push_back(&out);
      } else {
        stack.back()->children.push_back(std::move(node));
        stack.push_back(&stack.back()->children.back());
      }
    } else if (xml.isEndElement()) {
      if (!stack.empty()) stack.pop_back();
    }
  }
  if (xml.hasError()) {
    error = "layout is not well-formed XML: " + xml.errorString().toStdString() + " at line " +
            std::to_string(xml.lineNumber());
    return false;
  }
  if (!haveRoot) {
    error = "layout has no element";
    return false;
  }
  return true;
}

bool LoadLayout(const std::string& layout, Node& root, std::string& error) {
  // If the first character after leading whitespace and the listed bytes is '<', the text is XML
  // itself; anything else is a layout name.
  size_t first = layout.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (first != std::string::npos && layout[first] == '<') return ParseXml(QByteArray::fromStdString(layout), root, error);
  std::string path = CResourceManager::GetInstance()->GetXmlPath(layout);
  // An empty or relative path is prefixed with the resource path; only a leading '/' counts as
  // absolute.
  if (path.empty() || path[0] != '/') path = CPaintManagerUI::GetResourcePath() + path;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    error = "cannot read layout " + path;
    return false;
  }
  return ParseXml(file.readAll(), root, error);
}

class Builder {
 public:
  Builder(IDialogBuilderCallback* callback, CPaintManagerUI* manager, std::string& error)
      : m_callback(callback), m_manager(manager), m_error(error) {}

  void WindowSettings(const Node& window) {
    if (!m_manager) return;
    for (const auto& [k, v] : window.attrs) {
      if (k == "size") {
        QSize s = render::ParseSize(v);
        m_manager->SetInitSize(s.width(), s.height());
      } else if (k == "caption") {
        m_manager->SetCaptionRect(render::ParseMargins(v));
      } else if (k == "mininfo") {
        m_manager->SetMinInfo(render::ParseSize(v));
      }
    }
  }

  void Resource(const Node& n) {
    if (!m_manager) return;
    bool shared = render::ParseBool(n.Attr("shared"));
    if (n.name == "Font") {
      // Size falls back to 14 when missing or unparseable.
      int size = render::ParseInt(n.Attr("size"), 14);
      bool bold = render::ParseBool(n.Attr("bold"));
      bool underline = render::ParseBool(n.Attr("underline"));
      bool italic = render::ParseBool(n.Attr("italic"));
      std::string face = n.Attr("name");
      std::string id = n.Attr("id");
      // A font is added only with an id; default="true" also makes it the default, so a Font
      // without an id can still change the default font.
      if (!id.empty()) m_manager->AddFont(render::ParseInt(id), face, size, bold, underline, italic, shared);
      if (render::ParseBool(n.Attr("default"))) m_manager->SetDefaultFont(face, size, bold, underline, italic, shared);
    } else if (n.name == "Default") {
      m_manager->AddDefaultAttributeList(n.Attr("name"), n.Attr("value"), shared);
    } else if (n.name == "Style") {
      m_manager->AddStyle(n.Attr("name"), n.Attr("value"), shared);
    }
  }

  static bool IsResource(const std::string& name) {
    // "Image" is recognised so it is never built as a control, though Resource sets nothing for
    // it.
    return name == "Font" || name == "Default" || name == "Style" || name == "Image";
  }

  // Builds the nodes into parent; returns the first control made.
  CControlUI* Parse(const std::vector<Node>& nodes, CControlUI* parent, int depth) {
    CControlUI* first = nullptr;
    for (const Node& n : nodes) {
      if (IsResource(n.name)) {
        Resource(n);
        continue;
      }
      if (n.name == "Include") {
        CControlUI* made = Include(n, parent, depth);
        if (!first) first = made;
        continue;
      }
      CControlUI* c = CControlFactory::GetInstance()->CreateControl(n.name);
      // Factory names are tried first, so the callback supplies only names the factory does not
      // know.
      if (!c && m_callback) c = m_callback->CreateControl(n.name);
      if (!c) continue;  // an element nobody knows is left out, its children too
      // The manager is set now so that a "style" attribute can be resolved; no parent is passed
      // and init is off.
      c->SetManager(m_manager, nullptr, false);
      auto* container = static_cast<CContainerUI*>(c->GetInterface("Container"));
      // Children are built before this control joins its parent and before its attributes are set.
      // Depth is unchanged because only includes count.
      if (container && !n.children.empty()) Parse(n.children, c, depth);
      if (parent) {
        auto* parentContainer = static_cast<CContainerUI*>(parent->GetInterface("Container"));
        // When the parent is not a container, or its Add refuses the child, the control is deleted
        // and skipped.
        if (!parentContainer || !parentContainer->Add(c)) {
          delete c;
          continue;
        }
      }
      if (m_manager) {
        // Defaults are keyed by element name and applied first, so the element's own attributes
        // override them.
        std::string defaults = m_manager->GetDefaultAttributeList(n.name);
        if (!defaults.empty()) c->ApplyAttributeList(defaults);
      }
      for (const auto& [k, v] : n.attrs) c->SetAttribute(k, v);
      if (!first) first = c;
    }
    return first;
  }

  CControlUI* Include(const Node& n, CControlUI* parent, int depth) {
    // Only include levels count, so eight nested includes load and a ninth stops with this
    // message; a file that includes itself ends here.
    if (depth >= kMaxIncludeDepth) {
      m_error = "includes nested too deep";
      return nullptr;
    }
    // A count below 1 becomes 1; each round re-reads and re-parses the source, giving a fresh copy
    // of its controls.
    int count = std::max(1, render::ParseInt(n.Attr("count"), 1));
    CControlUI* first = nullptr;
    for (int i = 0; i < count; ++i) {
      Node root;
      if (!LoadLayout(n.Attr("source"), root, m_error)) return first;
      CControlUI* made = nullptr;
      // An included Window contributes only its children; its window settings are not applied.
      if (root.name == "Window") {
        made = Parse(root.children, parent, depth + 1);
      } else {
        std::vector<Node> one{root};
        made = Parse(one, parent, depth + 1);
      }
      if (!first) first = made;
    }
    return first;
  }

 private:
  IDialogBuilderCallback* m_callback;
  CPaintManagerUI* m_manager;
  std::string& m_error;
};

}  // namespace

CControlUI* CDialogBuilder::Create(const std::string& layout, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent) {
  // Each call starts with an empty message, so an error left over from an earlier layout is not
  // reported again.
  m_error.clear();
  Node root;
  if (!LoadLayout(layout, root, m_error)) return nullptr;
  Builder builder(callback, manager, m_error);
  CControlUI* made = nullptr;
  if (root.name == "Window") {
    builder.WindowSettings(root);
    made = builder.Parse(root.children, parent, 0);
  } else {
    std::vector<Node> one{root};
    made = builder.Parse(one, parent, 0);
  }
  // A layout that loads but makes no control still reports an error, unless an include has already
  // set one.
  if (!made && m_error.empty()) m_error = "layout has no control";
  return made;
}

}  // namespace ui
