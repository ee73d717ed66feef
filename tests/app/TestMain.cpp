#include "common/PrivateFoldersTestMain.h"
#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"

// The shell's windows are built from the real skin folder of the source tree.
int main(int argc, char** argv) {
  return RunTestsInPrivateFolders(argc, argv, [] {
    ui::CPaintManagerUI::SetResourcePath(VORLANTH_SOURCE_DIR "/skin/");
    ui::CResourceManager::GetInstance()->LoadResource("res.xml");
  });
}
