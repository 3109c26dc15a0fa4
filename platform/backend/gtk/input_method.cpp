// A GtkIMMulticontext per native window, reported to the layer as composition and text events.
#include "platform/backend/gtk/input_method.h"

namespace platform::gtk {

InputMethod::InputMethod(HWND hwnd, Sink sink) : hwnd_(hwnd), sink_(std::move(sink)) {
  im_ = gtk_im_multicontext_new();
  g_signal_connect(im_, "commit", G_CALLBACK(OnCommit), this);
  g_signal_connect(im_, "preedit-start", G_CALLBACK(OnPreeditStart), this);
  g_signal_connect(im_, "preedit-changed", G_CALLBACK(OnPreeditChanged), this);
  g_signal_connect(im_, "preedit-end", G_CALLBACK(OnPreeditEnd), this);
}

InputMethod::~InputMethod() {
  // Nothing more reaches the layer from a window that is going away.
  g_signal_handlers_disconnect_by_data(im_, this);
  if (engaged_) gtk_im_context_set_client_window(im_, nullptr);
  g_object_unref(im_);
}

void InputMethod::Engage() {
  if (engaged_) return;
  engaged_ = true;
  gtk_im_context_set_client_window(im_, client_window_);
  gtk_im_context_set_cursor_location(im_, &cursor_);
  if (focused_) gtk_im_context_focus_in(im_);
}

void InputMethod::SetClientWindow(GdkWindow* window) {
  client_window_ = window;
  if (engaged_) gtk_im_context_set_client_window(im_, window);
}

void InputMethod::FocusIn() {
  focused_ = true;
  if (engaged_) gtk_im_context_focus_in(im_);
}

void InputMethod::FocusOut() {
  focused_ = false;
  if (!engaged_) return;
  gtk_im_context_focus_out(im_);
  // Some input methods end their composition on focus-out without saying so.
  if (preedit_active_) OnPreeditEnd(im_, this);
}

void InputMethod::Reset() {
  if (!engaged_) return;
  gtk_im_context_reset(im_);
  if (preedit_active_) OnPreeditEnd(im_, this);
}

void InputMethod::SetCursorRect(const RECT& cursor) {
  cursor_ = GdkRectangle{static_cast<int>(cursor.left), static_cast<int>(cursor.top),
                         static_cast<int>(cursor.right - cursor.left),
                         static_cast<int>(cursor.bottom - cursor.top)};
  if (cursor_.width > 0 || cursor_.height > 0) Engage();  // a text cursor shows: text comes here
  if (engaged_) gtk_im_context_set_cursor_location(im_, &cursor_);
}

void InputMethod::FilterPress(GdkEventKey* event, const std::function<void()>& emit_key) {
  Engage();
  bool composing_before = preedit_active_;
  recently_composed_ = false;
  filtering_ = true;
  touched_composition_ = false;
  held_.clear();
  bool taken = gtk_im_context_filter_keypress(im_, event);
  filtering_ = false;
  // A module that answers later (ibus) takes every key at first and puts back those its engine
  // does not want: only a key it turned into text at once, with no composition around, is the
  // window's as well.
  bool typed_at_once = !held_.empty() && !touched_composition_ && !composing_before;
  bool to_window = !taken || typed_at_once;
  if (to_window) emit_key();
  std::vector<BackendEvent> held = std::move(held_);
  held_.clear();
  for (BackendEvent& reported : held) Emit(std::move(reported));
}

void InputMethod::FilterRelease(GdkEventKey* event) {
  if (engaged_) gtk_im_context_filter_keypress(im_, event);
}

BackendEvent InputMethod::MakeEvent(EventKind kind) const {
  BackendEvent event;
  event.kind = kind;
  event.window = hwnd_;
  return event;
}

void InputMethod::Emit(BackendEvent event) {
  if (filtering_) {
    held_.push_back(std::move(event));
  } else {
    sink_(std::move(event));
  }
}

void InputMethod::OnCommit(GtkIMContext*, const gchar* text, InputMethod* self) {
  if (text == nullptr || *text == '\0') return;
  BackendEvent typed = self->MakeEvent(EventKind::kText);
  typed.text_utf8 = text;
  typed.composed = self->preedit_active_ || self->recently_composed_;
  self->Emit(std::move(typed));
}

void InputMethod::OnPreeditStart(GtkIMContext*, InputMethod* self) {
  self->preedit_active_ = true;
  self->touched_composition_ = true;
}

void InputMethod::OnPreeditChanged(GtkIMContext* im, InputMethod* self) {
  gchar* text = nullptr;
  gint cursor = 0;
  gtk_im_context_get_preedit_string(im, &text, nullptr, &cursor);
  BackendEvent update = self->MakeEvent(EventKind::kCompositionUpdate);
  update.text_utf8 = text != nullptr ? text : "";
  update.cursor = cursor;
  g_free(text);
  self->touched_composition_ = true;
  // Some modules change the preedit without announcing its start.
  if (!update.text_utf8.empty()) self->preedit_active_ = true;
  self->Emit(std::move(update));
}

void InputMethod::OnPreeditEnd(GtkIMContext*, InputMethod* self) {
  if (!self->preedit_active_) return;
  self->preedit_active_ = false;
  self->recently_composed_ = true;
  self->touched_composition_ = true;
  self->Emit(self->MakeEvent(EventKind::kCompositionEnd));
}

}  // namespace platform::gtk
