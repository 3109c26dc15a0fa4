// MessageBoxA through the backend, waited for by a nested message loop so that timers and
// other messages are still dispatched. With MB_TASKMODAL every top-level window of the thread
// is disabled while the box is open.
#include "platform/kernel/code_page.h"
#include "platform/user/user_internal.h"

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (!platform::HasBackend()) return 0;
  // The box takes the activation before any window is disabled, so that the active window still
  // has its focus when it hears of it, and gets it back when the box closes.
  HWND active = GetActiveWindow();
  platform::Deactivate(active);
  std::vector<HWND> disabled;
  auto disable = [&disabled](HWND hwnd) {
    if (IsWindow(hwnd) && IsWindowEnabled(hwnd)) {
      EnableWindow(hwnd, FALSE);
      disabled.push_back(hwnd);
    }
  };
  if (type & MB_TASKMODAL) {
    for (HWND top : platform::TopLevelWindows()) disable(top);
  } else if (owner != nullptr) {
    disable(owner);
  }
  platform::MessageBoxRequest request;
  request.owner = owner;
  request.text_utf8 = platform::AnsiToUtf8(text != nullptr ? text : "");
  request.caption_utf8 = platform::AnsiToUtf8(caption != nullptr ? caption : "错误");
  request.style = type;
  int id = platform::CurrentBackend().OpenMessageBox(request);
  platform::BackendEvent result;
  platform::RunModalLoop([&] { return platform::TakeDialogResult(id, &result); });
  for (HWND hwnd : disabled) EnableWindow(hwnd, TRUE);
  HWND back = owner != nullptr && IsWindow(owner) ? owner : active;
  if (IsWindow(back) && IsWindowEnabled(back)) SetActiveWindow(back);
  return result.dialog_ok ? IDOK : IDCANCEL;
}
