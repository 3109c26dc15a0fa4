// The entry sequence of the program.
#include "app/frame.h"
#include "program/control_names.h"
#include "program/program.h"
#include "skin/skin_library.h"

namespace program {

int EntrySequence() {
  app::FrameStartUp(ProgramWindowDefinitions());
  skin::CreateSkinObject();
  app::SetExitHook(skin::ExitSkinLibrary);
  skin::InitSkinLibrary();  // its failures are ignored: the program goes on without pictures
  if (!app::LoadWindow(names::kSplashWindow))
    app::FatalError("启动失败：无法创建启动窗口 (the start-up window could not be made)");
  app::RunEventLoop();
  return 0;
}

}  // namespace program
