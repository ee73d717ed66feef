/*
 * Maps element names to functions that allocate a control with new, and keeps one shared instance
 * whose table starts out holding the standard controls. CreateControl looks a name up and calls
 * its maker, so each call hands back a fresh object for the caller to own. RegistControl adds an
 * entry or replaces one, which lets a program's own class take over a standard name such as
 * "Button".
 */
#include "ui/ControlFactory.h"

#include "ui/ButtonUI.h"
#include "ui/CheckBoxUI.h"
#include "ui/ColorPaletteUI.h"
#include "ui/ComboUI.h"
#include "ui/ContainerUI.h"
#include "ui/EditUI.h"
#include "ui/HorizontalLayoutUI.h"
#include "ui/LabelUI.h"
#include "ui/ListUI.h"
#include "ui/OptionUI.h"
#include "ui/ProgressUI.h"
#include "ui/RichEditUI.h"
#include "ui/SliderUI.h"
#include "ui/TabLayoutUI.h"
#include "ui/VerticalLayoutUI.h"

namespace ui {

namespace {
// One instantiation per class gives a plain function pointer that matches CreateClass.
template <class T>
CControlUI* Make() {
  return new T();
}
}  // namespace

CControlFactory* CControlFactory::GetInstance() {
  // The function-local static is built once, on the first call.
  static CControlFactory factory;
  return &factory;
}

CControlFactory::CControlFactory() {
  m_factories = {
      {"Control", &Make<CControlUI>},
      {"Container", &Make<CContainerUI>},
      {"HorizontalLayout", &Make<CHorizontalLayoutUI>},
      {"VerticalLayout", &Make<CVerticalLayoutUI>},
      {"TabLayout", &Make<CTabLayoutUI>},
      {"Label", &Make<CLabelUI>},
      {"Text", &Make<CLabelUI>},
      {"Button", &Make<CButtonUI>},
      {"Option", &Make<COptionUI>},
      {"CheckBox", &Make<CCheckBoxUI>},
      {"Edit", &Make<CEditUI>},
      {"RichEdit", &Make<CRichEditUI>},
      {"Progress", &Make<CProgressUI>},
      {"Slider", &Make<CSliderUI>},
      {"Combo", &Make<CComboUI>},
      {"List", &Make<CListUI>},
      {"ListLabelElement", &Make<CListLabelElementUI>},
      {"ListContainerElement", &Make<CListContainerElementUI>},
      {"ColorPalette", &Make<CColorPaletteUI>},
  };
}

CControlUI* CControlFactory::CreateControl(const std::string& name) const {
  auto it = m_factories.find(name);
  return it == m_factories.end() ? nullptr : it->second();
}

void CControlFactory::RegistControl(const std::string& name, CreateClass factory) {
  // An empty name or a null maker is ignored; a name already present is overwritten.
  if (!name.empty() && factory) m_factories[name] = factory;
}

}  // namespace ui
