// The common dialog control, a save dialog: its settings, the last confirmed file name, and
// running GetSaveFileNameA from them.
#include <algorithm>
#include <cstring>

#include "app/control_state.h"
#include "app/frame.h"
#include "app/frame_state.h"
#include "platform/win32/comdlg.h"

namespace app {
namespace {

struct CommonDialog {
  static constexpr const char* kClassName = kCommonDialogClass;
  DialogSettings settings;  // ANSI
  Text file_name;
  void Configure(const ControlDefinition& definition) { settings = definition.dialog; }
};

LRESULT CALLBACK CommonDialogProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (LRESULT result; HandleStateLifetime<CommonDialog>(hwnd, msg, lparam, &result)) return result;
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

}  // namespace

// "label|pattern|label|pattern", trimmed of trailing white space, as the double-NUL list of the
// platform dialog; it ends after its last pattern.
std::string FilterList(std::string_view filter) {
  while (!filter.empty() && std::strchr(" \t\r\n", filter.back()) != nullptr)
    filter.remove_suffix(1);
  std::vector<std::string_view> parts;
  while (!filter.empty()) {
    size_t bar = filter.find('|');
    parts.push_back(filter.substr(0, bar));
    if (bar == std::string_view::npos) break;
    filter.remove_prefix(bar + 1);
  }
  std::string list;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {  // a label without its pattern is dropped
    list.append(parts[i]).push_back('\0');
    list.append(parts[i + 1]).push_back('\0');
  }
  list.push_back('\0');
  return list;
}

void RegisterCommonDialogClass() { RegisterControlClass(kCommonDialogClass, CommonDialogProc); }

bool RunDialog(std::string_view window, std::string_view control) {
  auto* state = StateOf<CommonDialog>(CheckedControl(window, control, ControlKind::kCommonDialog));
  if (state == nullptr) return false;
  std::string filter = FilterList(state->settings.filter);
  std::vector<char> file(32768, '\0');
  std::copy_n(state->file_name.begin(), std::min(state->file_name.size(), file.size() - 1),
              file.begin());
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = WindowHandle(window);
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = state->settings.title.empty() ? nullptr : state->settings.title.c_str();
  ofn.lpstrDefExt =
      state->settings.default_ext.empty() ? nullptr : state->settings.default_ext.c_str();
  ofn.Flags = state->settings.flags;
  if (!GetSaveFileNameA(&ofn)) return false;
  // The dialog may have been closed with its window; the state is looked up again.
  if ((state = StateOf<CommonDialog>(
           CheckedControl(window, control, ControlKind::kCommonDialog))) == nullptr)
    return false;
  state->file_name = file.data();
  return true;
}

Text ReadFileName(std::string_view window, std::string_view control) {
  auto* state = StateOf<CommonDialog>(CheckedControl(window, control, ControlKind::kCommonDialog));
  return state != nullptr ? state->file_name : Text{};
}

}  // namespace app
