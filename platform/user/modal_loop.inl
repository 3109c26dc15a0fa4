// The nested message loop of modal dialogs and message boxes.
#pragma once

namespace platform {

template <typename Done>
bool RunModalLoop(Done done) {
  while (!done()) {
    MSG msg;
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

}  // namespace platform
