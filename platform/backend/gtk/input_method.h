// The desktop's input method for one native window: a GtkIMMulticontext, which asks the module
// that the desktop or GTK_IM_MODULE selects (ibus, fcitx5, XIM, or GTK's own simple one). Its
// composition and committed text become BackendEvents; a key that it takes for itself never
// reaches the window.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/backend/backend.h"

namespace platform::gtk {

class InputMethod {
 public:
  using Sink = std::function<void(BackendEvent)>;

  InputMethod(HWND hwnd, Sink sink);
  ~InputMethod();
  InputMethod(const InputMethod&) = delete;
  InputMethod& operator=(const InputMethod&) = delete;

  // The input method module is loaded and attached only once the window shows a text cursor or
  // a key is pressed in it, so a window that never takes text (the splash) costs no module and
  // no connection to an input-method daemon. Until then these calls are remembered.
  void SetClientWindow(GdkWindow* window);
  void FocusIn();
  void FocusOut();
  // Drops the composition: the input method forgets it, and so does the layer.
  void Reset();
  // The text cursor in the native window's coordinates.
  void SetCursorRect(const RECT& cursor);

  // The input method sees each key press first. When it leaves the key to the window, or only
  // turned it into text at once (as GTK's simple context does for a letter), `emit_key` is
  // called, and then the text follows, as WM_KEYDOWN comes before WM_CHAR. A key that composes,
  // chooses, commits or cancels is the input method's alone.
  // A module that answers later (ibus, fcitx5) takes every key at first and hands those its
  // engine does not want back as new events, releases included.
  void FilterPress(GdkEventKey* event, const std::function<void()>& emit_key);
  // Key releases go to the input method too; whether the window hears of one is the caller's
  // (it knows which presses it passed on).
  void FilterRelease(GdkEventKey* event);

 private:
  BackendEvent MakeEvent(EventKind kind) const;
  void Emit(BackendEvent event);
  void Engage();

  static void OnCommit(GtkIMContext* im, const gchar* text, InputMethod* self);
  static void OnPreeditStart(GtkIMContext* im, InputMethod* self);
  static void OnPreeditChanged(GtkIMContext* im, InputMethod* self);
  static void OnPreeditEnd(GtkIMContext* im, InputMethod* self);

  HWND hwnd_;
  Sink sink_;
  GtkIMContext* im_ = nullptr;
  bool engaged_ = false;
  GdkWindow* client_window_ = nullptr;
  GdkRectangle cursor_{};
  bool focused_ = false;
  bool preedit_active_ = false;
  // A composition ended since the last key press: text committed now is its result.
  bool recently_composed_ = false;
  // While a key press is being filtered, what the input method reports is held, so that the
  // key can go first.
  bool filtering_ = false;
  bool touched_composition_ = false;
  std::vector<BackendEvent> held_;
};

}  // namespace platform::gtk
