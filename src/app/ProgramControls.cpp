/*
 * Turns a layout element name into one of the program's own controls. The lookup ignores case and
 * first walks the direct-class table, where a match builds the control with new. It then walks the
 * composite table, where a match builds a whole subtree from that entry's layout file with the
 * dialog builder. Order within each table decides which entry matches first. A name found in
 * neither table yields null.
 */
#include "app/ProgramControls.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "editors/KeySetControlUI.h"
#include "editors/LightControlUI.h"
#include "editors/MacroControlUI.h"
#include "editors/ShootControlUI.h"
#include "editors/MagicControlUI.h"
#include "editors/Voice6533ControlUI.h"
#include "pages/DeviceProfileUI.h"
#include "pages/ZenthariHS6533Device.h"
#include "pages/ZenthariKeyboardDevice.h"
#include "pages/ZenthariMouseDevice.h"
#include "pages/ZenthariMousePadDevice.h"
#include "pages/ZenthariUSBDevice.h"
#include "ui/DialogBuilder.h"
#include "ui/PaintManagerUI.h"
#include "ui/custom/AudioRecordUI.h"
#include "ui/custom/CircleProgressUI.h"
#include "ui/custom/DeviceKeyButtonUI.h"
#include "ui/custom/HandImgButtonUI.h"
#include "ui/custom/HandImgSelectButtonUI.h"
#include "ui/custom/PathPreviewUI.h"
#include "ui/custom/RedioMacroButtonUI.h"
#include "ui/custom/SelectPanelUI.h"

namespace app {

namespace {

// Lengths are compared first so the loop never reads past either string. Each byte is cast to
// unsigned char before tolower, because passing a negative char is undefined. For example,
// "circleprogress" matches "CircleProgress", and "CircleProgres" fails on length.
bool SameNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Each instantiation gives a table entry a plain function pointer that allocates the class with
// new; the caller receives the only pointer to it.
template <typename T>
ui::CControlUI* Make() {
  return new T();
}

struct DirectClass {
  const char* name;
  ui::CControlUI* (*make)();  // null: the class arrives with a later part of the program
};

// Element names the window creates itself, tested in this order.
const DirectClass kDirectClasses[] = {
    {"CircleProgress", &Make<ui::CCircleProgressUI>},
    {"SelectPanel", &Make<ui::CSelectPanelUI>},
    {"DeviceKeyButton", &Make<ui::CDeviceKeyButtonUI>},
    {"HandImgButton", &Make<ui::CHandImgButtonUI>},
    {"AudioRecord", &Make<ui::CAudioRecordUI>},
    {"HandImgSelectButton", &Make<ui::CHandImgSelectButtonUI>},
    {"RedioMacroButton", &Make<ui::CRedioMacroButtonUI>},
    {"PathPreview", &Make<ui::CPathPreviewUI>},
    {"ComboEditContainerElement", nullptr},
    // Until each page kind is written, its device gets the base page: listed,
    // selectable and connected, without the kind's own panels.
    {"ZenthariMousePadDevice", &Make<pages::CZenthariMousePadDevice>},
    {"ZenthariHS6533Device", &Make<pages::CZenthariHS6533Device>},
    {"ZenthariMouseDevice", &Make<pages::CZenthariMouseDevice>},
    {"ZenthariKeyboardDevice", &Make<pages::CZenthariKeyboardDevice>},
    {"DeviceProfile", &Make<pages::CDeviceProfileUI>},
    {"LightControl", &Make<editors::CLightControlUI>},
    {"MagicControl", &Make<editors::CMagicControlUI>},
    {"Voice6533Control", &Make<editors::CVoice6533ControlUI>},
    {"KeySetControl", &Make<editors::CKeySetControlUI>},
    {"ShootControl", &Make<editors::CShootControlUI>},
    {"MacroControl", &Make<editors::CMacroControlUI>},
};

// Composite elements, each the root of its own layout file.
const std::pair<const char*, const char*> kCompositeLayouts[] = {
    {"DeviceProfileUI", "XML/CustomControlXML/DeviceProfile.xml"},
    {"LightSetControlUI", "XML/CustomControlXML/LightControl.xml"},
    {"Voice6533SetControlUI", "XML/CustomControlXML/Voice6533Control.xml"},
    {"MagicSetControlUI", "XML/CustomControlXML/MagicControl.xml"},
    {"KeySetControlUI", "XML/CustomControlXML/KeySetControl.xml"},
    {"MacroSetControlUI", "XML/CustomControlXML/MacroControl.xml"},
    {"ShootKeySetControlUI", "XML/CustomControlXML/ShootControl.xml"},
    {"VirtualSetControlUI", "XML/CustomControlXML/VirtualSet.xml"},
};

}  // namespace

ui::CControlUI* CreateProgramControl(const std::string& className, ui::CPaintManagerUI& pm,
                                     const std::string& dataRoot) {
  // A direct match ends the search even when its factory is null, so "ComboEditContainerElement"
  // never reaches the composite table and yields null.
  for (const DirectClass& c : kDirectClasses)
    if (SameNoCase(className, c.name)) return c.make ? c.make() : nullptr;
  for (const auto& [name, file] : kCompositeLayouts) {
    if (!SameNoCase(className, name)) continue;
    // An empty dataRoot falls back to the instance path. The file part is appended with no
    // separator, so a given dataRoot must already end with one: "/data/" gives
    // "/data/XML/CustomControlXML/...".
    const std::string root = dataRoot.empty() ? ui::CPaintManagerUI::GetInstancePath() : dataRoot;
    ui::CDialogBuilder builder;
    // The builder's result is returned as it is, so a layout that fails to build still ends the
    // search with that result.
    return builder.Create(root + file, nullptr, &pm, nullptr);
  }
  // Reached only when no name in either table matches.
  return nullptr;
}

}  // namespace app
