// A desktop input method with its pinyin engine in the test's X session: ibus with its panel
// (the panel's window lists the candidates; on Wayland without XWayland, no panel), or fcitx5
// with its classic user interface, each on a private session bus (or on the test's session bus
// where it has one already). Programs that the test starts afterwards use it through the
// environment that Start() sets (GTK_IM_MODULE, XMODIFIERS, the bus addresses).
#pragma once

#include <sys/types.h>

#include <string>

#include "session_bus.h"

namespace kestrune_test {

enum class InputMethod { kIbus, kFcitx5 };

const char* NameOf(InputMethod method);  // "ibus", "fcitx5"

class InputMethodSession {
 public:
  explicit InputMethodSession(InputMethod method) : method_(method) {}
  // Stops the daemon with its helpers, then the bus, and unsets what Start() set.
  ~InputMethodSession();
  InputMethodSession(const InputMethodSession&) = delete;
  InputMethodSession& operator=(const InputMethodSession&) = delete;

  // Starts the bus and the daemon inside the XSession and waits until pinyin is ready: an empty
  // string then, otherwise what did not start.
  std::string Start();
  // Makes pinyin the engine of the focused window's input context; call it once the window
  // has the keyboard focus. False when the daemon does not confirm it (fcitx5 also says so when
  // the focused window never asked it for an input context).
  bool ActivatePinyin();
  // The X id of the candidate window while it shows, or "".
  std::string VisibleCandidateWindow() const;
  // The daemon dies at once, as in a crash (SIGKILL), with the helpers it started.
  void KillDaemon();

 private:
  std::string StartIbus();
  std::string StartFcitx5();

  InputMethod method_;
  SessionBus bus_;
  pid_t daemon_ = -1;
};

}  // namespace kestrune_test
