// The save dialog of the GTK backend.
#include "platform/backend/gtk/save_dialog.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <memory>

#include "base/owned.h"
#include "platform/backend/gtk/message_dialog.h"

namespace platform::gtk {
namespace {

using GCharPtr = base::Owned<gchar, g_free>;

// The chooser widget owns this through its object data, so it is deleted together with the widget.
// The signal handlers hold plain pointers to it that are good only while the chooser exists.
struct SaveState {
  SaveDialogRequest request;
  DialogDone done;
  GtkWidget* chooser = nullptr;
  std::string pending_path;  // waiting for the replace confirmation
};

std::string CurrentDirectory() { return GCharPtr(g_get_current_dir()).get(); }

// An absolute file-system path for a path the program gave, which may use "\\".
std::string AbsolutePath(std::string path) {
  // The separators are turned first because GLib splits a path here only at "/". A relative path
  // is resolved against the current directory: with "/home/u" as that directory, "pics\\..\\a"
  // becomes "/home/u/a".
  std::replace(path.begin(), path.end(), '\\', '/');
  return GCharPtr(g_canonicalize_filename(path.c_str(), CurrentDirectory().c_str())).get();
}

void AddFilters(GtkFileChooser* chooser, const SaveDialogRequest& request) {
  // filter_index counts from 1, so 0 or a number past the list preselects none of them here.
  int index = 1;
  for (const auto& [label, patterns] : request.filters_utf8) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, label.c_str());
    // One filter can list several patterns separated by ";".
    size_t start = 0;
    // For "*.jpg; *.png" (12 characters) the first turn takes 0 to 5 and sets start to 6. The
    // second finds no ";", so the end is clamped to 12, and start becomes 13, which ends the loop.
    while (start <= patterns.size()) {
      size_t end = std::min(patterns.find(';', start), patterns.size());
      std::string pattern = patterns.substr(start, end - start);
      // Only leading blanks go. A piece that is all blanks gives npos here, which erases the whole
      // piece, and the test below then skips it.
      pattern.erase(0, pattern.find_first_not_of(' '));
      if (!pattern.empty())
        gtk_file_filter_add_pattern(filter, CaseInsensitivePattern(pattern).c_str());
      start = end + 1;
    }
    gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the floating reference
    if (index++ == request.filter_index) gtk_file_chooser_set_filter(chooser, filter);
  }
}

// Folder and name from the initial path (the last confirmed one), else the initial folder,
// else the current directory.
void SetStartPlace(GtkFileChooser* chooser, const SaveDialogRequest& request) {
  std::string folder = request.initial_dir_utf8.empty() ? CurrentDirectory()
                                                        : AbsolutePath(request.initial_dir_utf8);
  std::string name;
  if (!request.initial_path_utf8.empty()) {
    std::string initial = request.initial_path_utf8;
    std::replace(initial.begin(), initial.end(), '\\', '/');
    // "pics\\a.png" gives the folder "pics" and the name "a.png"; a bare "a.png" keeps the initial
    // folder chosen above.
    size_t slash = initial.find_last_of('/');
    if (slash == std::string::npos) {
      name = initial;
    } else {
      // A slash at position 0 is the root itself; the empty text before it would resolve to the
      // current directory instead.
      folder = AbsolutePath(slash == 0 ? "/" : initial.substr(0, slash));
      name = initial.substr(slash + 1);
    }
  }
  // The request holds UTF-8 but the file system may use another encoding. A folder that cannot be
  // converted or does not exist falls back to the current directory.
  GCharPtr native_folder(g_filename_from_utf8(folder.c_str(), -1, nullptr, nullptr, nullptr));
  if (native_folder && g_file_test(native_folder.get(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, native_folder.get());
  } else {
    gtk_file_chooser_set_current_folder(chooser, CurrentDirectory().c_str());
  }
  if (!name.empty()) gtk_file_chooser_set_current_name(chooser, name.c_str());
}

// Ends the dialog with its one answer. The callback runs before the widget is destroyed because it
// lives in the state that goes with the widget; callers must not touch the state afterwards.
void Finish(SaveState* state, bool ok, std::string path) {
  GtkWidget* chooser = state->chooser;
  state->done(ok, std::move(path));
  gtk_widget_destroy(chooser);  // frees the state
}

// Only an explicit "Replace" confirms; Cancel, Escape and closing the question all lead back to
// the chooser.
void OnReplaceAnswer(GtkDialog* confirm, gint response, SaveState* state) {
  gtk_widget_destroy(GTK_WIDGET(confirm));
  if (response == GTK_RESPONSE_ACCEPT) {
    Finish(state, true, state->pending_path);
  } else {
    state->pending_path.clear();  // back to the chooser, which is still open
  }
}

// The chooser asked about the name as typed; with the extension added the name may be another,
// existing file, which the user has not been asked about yet.
void AskReplace(SaveState* state, const std::string& path) {
  // A non-empty pending path also marks the question as open: OnResponse ignores the chooser until
  // OnReplaceAnswer finishes or clears it.
  state->pending_path = path;
  GCharPtr base(g_path_get_basename(path.c_str()));
  GtkWidget* confirm = gtk_message_dialog_new(
      GTK_WINDOW(state->chooser), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
      "A file named \"%s\" already exists. Do you want to replace it?", base.get());
  gtk_dialog_add_buttons(GTK_DIALOG(confirm), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace",
                         GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(confirm), GTK_RESPONSE_ACCEPT);
  g_signal_connect(confirm, "response", G_CALLBACK(OnReplaceAnswer), state);
  PresentWhenMapped(confirm);
  gtk_widget_show(confirm);
  gtk_window_present(GTK_WINDOW(confirm));
}

void OnResponse(GtkDialog* dialog, gint response, SaveState* state) {
  if (!state->pending_path.empty()) return;  // the replace question is still open
  if (response != GTK_RESPONSE_ACCEPT) {
    Finish(state, false, "");
    return;
  }
  // The name comes in the file system's encoding and is null when the choice has no local path;
  // both steps must succeed before there is UTF-8 to answer with.
  GCharPtr native(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
  GCharPtr utf8(native ? g_filename_to_utf8(native.get(), -1, nullptr, nullptr, nullptr) : nullptr);
  if (!utf8) {
    Finish(state, false, "");  // no local file, or a name that is not valid text
    return;
  }
  std::string chosen = utf8.get();
  std::string path = WithDefaultExtension(chosen, state->request.default_ext_utf8);
  // An unchanged name was already covered by the chooser's own overwrite question. If "photo" is
  // typed with the extension "png", the chooser checked "photo", so an existing "photo.png" has to
  // be asked about here.
  if (path != chosen && state->request.overwrite_prompt &&
      g_file_test(GCharPtr(g_filename_from_utf8(path.c_str(), -1, nullptr, nullptr, nullptr)).get(),
                  G_FILE_TEST_EXISTS)) {
    AskReplace(state, path);
    return;
  }
  Finish(state, true, path);
}

}  // namespace

// The dot is sought only after the last slash, so "/a.b/photo" with "png" becomes
// "/a.b/photo.png". Any dot in the name counts as an extension: ".hidden" and "photo." stay as
// they are.
std::string WithDefaultExtension(const std::string& path, const std::string& default_ext) {
  if (default_ext.empty()) return path;
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.find('.') == std::string::npos ? path + "." + default_ext : path;
}

// Turns each ASCII letter into a set of both its cases, so "*.jpg" becomes "*.[jJ][pP][gG]". Other
// bytes, including those of multi-byte UTF-8 characters, pass through unchanged.
std::string CaseInsensitivePattern(const std::string& pattern) {
  std::string out;
  for (char c : pattern) {
    if (g_ascii_isalpha(c)) {
      out += '[';
      out += g_ascii_tolower(c);
      out += g_ascii_toupper(c);
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

GtkWidget* OpenSaveDialog(const SaveDialogRequest& request, GtkWindow* parent, DialogDone done) {
  const char* title = request.title_utf8.empty() ? "另存为" : request.title_utf8.c_str();
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(title, parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, request.overwrite_prompt);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  AddFilters(chooser, request);
  SetStartPlace(chooser, request);
  // The request is copied because OnResponse needs its extension and overwrite setting after this
  // function has returned.
  auto* state = new SaveState{request, std::move(done), dialog, {}};
  g_object_set_data_full(G_OBJECT(dialog), "kestrune-save-state", state,
                         [](gpointer data) { delete static_cast<SaveState*>(data); });
  g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), state);
  PresentWhenMapped(dialog);
  gtk_widget_show(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  return dialog;
}

}  // namespace platform::gtk
