/*
 * Routes the recoil editor's control events to the editor of whichever device page is selected,
 * looked up anew on each call through the page's macro-editor interface. Each handler does nothing
 * when no page, interface or editor is found. Import and export also need their file hooks, and an
 * empty path from a hook cancels the action.
 */
#include "app/ShootEditorFlows.h"

#include "app/DeviceListController.h"
#include "device/DeviceCommandChannel.h"
#include "editors/ShootControlUI.h"
#include "pages/MacroEditorPage.h"
#include "pages/ZenthariUSBDevice.h"

namespace app {

namespace {

// A null page gives null; the named interface lookup decides whether the page has a macro editor.
pages::IMacroEditorPage* MacroPageOf(pages::CZenthariUSBDevice* page) {
  return page ? static_cast<pages::IMacroEditorPage*>(page->GetInterface(pages::IMacroEditorPage::kName)) : nullptr;
}

}  // namespace

CShootEditorFlows::CShootEditorFlows(CDeviceListController& devices, Hooks hooks)
    : m_devices(devices), m_hooks(std::move(hooks)) {}

editors::CShootControlUI* CShootEditorFlows::EditorOf(pages::CZenthariUSBDevice* page) {
  pages::IMacroEditorPage* macros = MacroPageOf(page);
  ui::CControlUI* control = macros ? macros->ShootEditorControl() : nullptr;
  auto* editor = control ? static_cast<editors::CShootControlUI*>(control->GetInterface(editors::CShootControlUI::kClassName))
                         : nullptr;
  // Binding is lazy: the first lookup that reaches an unbound editor binds it to the page's macro
  // data folder and shoot default folder.
  if (editor && !editor->IsBound()) editor->Bind(macros->MacroDataFolder(), macros->ShootDefaultFolder());
  return editor;
}

editors::CShootControlUI* CShootEditorFlows::Editor() const { return EditorOf(m_devices.SelectedPage()); }

void CShootEditorFlows::OnWeapon(int weapon) {
  if (editors::CShootControlUI* editor = Editor()) editor->SelectWeapon(weapon);
}

void CShootEditorFlows::OnBullet(int bullet) {
  if (editors::CShootControlUI* editor = Editor()) editor->SelectBullet(bullet);
}

void CShootEditorFlows::OnStep(int step) {
  // The step is taken from the current bullet; keeping the result in range is up to SelectBullet.
  if (editors::CShootControlUI* editor = Editor()) editor->SelectBullet(editor->CurrentBullet() + step);
}

void CShootEditorFlows::OnEditLeft() {
  if (editors::CShootControlUI* editor = Editor()) editor->SaveBullet();
}

void CShootEditorFlows::OnDirection(int axis) {
  if (editors::CShootControlUI* editor = Editor()) editor->ShowDirectionText(axis);
}

void CShootEditorFlows::OnReset() {
  if (editors::CShootControlUI* editor = Editor()) editor->ResetWeapon();
}

void CShootEditorFlows::OnImport() {
  editors::CShootControlUI* editor = Editor();
  if (!editor || !m_hooks.openFile) return;
  const std::string path = m_hooks.openFile(kShootFileFilter);
  if (!path.empty()) editor->ImportShoot(path);
}

void CShootEditorFlows::OnExport() {
  editors::CShootControlUI* editor = Editor();
  if (!editor || !m_hooks.saveFile) return;
  const std::string path = m_hooks.saveFile(kShootFileFilter);
  if (!path.empty()) editor->ExportShoot(path);
}

// Without the macro interface or a shoot editor control, the closed-or-read-failed result is
// returned and no message shown.
int CShootEditorFlows::OnSend() {
  pages::CZenthariUSBDevice* page = m_devices.SelectedPage();
  pages::IMacroEditorPage* macros = MacroPageOf(page);
  // Keyboards have no recoil patterns.
  if (!macros || !macros->ShootEditorControl()) return device::kResultClosedOrReadFailed;
  // The edit being typed in is written first, as leaving it would.
  if (editors::CShootControlUI* editor = EditorOf(page)) editor->SaveBullet();
  // The page does the sending. Any result other than ok shows the failure text when a message box
  // hook exists, and the result is returned either way.
  const int r = macros->SendShootData();
  if (r != device::kResultOk && m_hooks.messageBox) m_hooks.messageBox("shoot_send_failed_text", 0);
  return r;
}

}  // namespace app
