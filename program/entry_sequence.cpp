// The entry sequence of the program.
#include "app/frame.h"
#include "program/control_names.h"
#include "program/program.h"
#include "skin/skin_library.h"

namespace app {

int EntrySequence() {
  FrameStartUp(ProgramWindowDefinitions());
  skin::CreateSkinObject();
  SetExitHook(skin::ExitSkinLibrary);
  skin::InitSkinLibrary();  // its failures are ignored: the program goes on without pictures
  if (!LoadWindow(names::kSplashWindow))
    FatalError("启动失败：无法创建启动窗口 (the start-up window could not be made)");
  RunEventLoop();
  return 0;
}

}  // namespace app
