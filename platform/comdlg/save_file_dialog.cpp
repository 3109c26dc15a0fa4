// GetSaveFileNameA through the backend's save dialog, waited for by a nested message loop.
#include <cstring>
#include <optional>
#include <string>

#include "platform/kernel/code_page.h"
#include "platform/user/user_internal.h"
#include "platform/win32/comdlg.h"
#include "platform/win32/kernel.h"

namespace platform {
namespace {

DWORD last_dialog_error = 0;

// "label\0pattern\0label\0pattern\0\0" into pairs, in UTF-8.
std::vector<std::pair<std::string, std::string>> ParseFilter(const char* filter) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (filter != nullptr && *filter != '\0') {
    std::string label = filter;
    filter += label.size() + 1;
    if (*filter == '\0') break;
    std::string pattern = filter;
    filter += pattern.size() + 1;
    pairs.emplace_back(AnsiToUtf8(label), AnsiToUtf8(pattern));
  }
  return pairs;
}

size_t LastSeparator(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash;
}

SaveDialogRequest MakeRequest(const OPENFILENAMEA& ofn) {
  SaveDialogRequest request;
  request.owner = ofn.hwndOwner;
  request.title_utf8 = ofn.lpstrTitle ? AnsiToUtf8(ofn.lpstrTitle) : "";
  request.filters_utf8 = ParseFilter(ofn.lpstrFilter);
  request.filter_index = ofn.nFilterIndex == 0 ? 1 : static_cast<int>(ofn.nFilterIndex);
  if (ofn.lpstrFile != nullptr && ofn.nMaxFile > 0) {
    request.initial_path_utf8 =
        AnsiToUtf8(std::string(ofn.lpstrFile, strnlen(ofn.lpstrFile, ofn.nMaxFile)));
  }
  request.initial_dir_utf8 = ofn.lpstrInitialDir ? AnsiToUtf8(ofn.lpstrInitialDir) : "";
  std::string ext = ofn.lpstrDefExt ? ofn.lpstrDefExt : "";
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  request.default_ext_utf8 = AnsiToUtf8(ext);
  request.overwrite_prompt = (ofn.Flags & OFN_OVERWRITEPROMPT) != 0;
  request.path_must_exist = (ofn.Flags & OFN_PATHMUSTEXIST) != 0;
  return request;
}

// A chosen path that the ANSI code page cannot hold exactly is refused as an invalid name: with
// "?" in place of what it lacks, it would name another file, which the save would then replace.
bool StoreResult(OPENFILENAMEA& ofn, const std::string& path_utf8) {
  const std::optional<std::string> exact = Utf8ToAnsiExact(path_utf8);
  if (!exact) {
    last_dialog_error = FNERR_INVALIDFILENAME;
    return false;
  }
  const std::string& path = *exact;
  if (ofn.lpstrFile == nullptr || path.size() + 1 > ofn.nMaxFile) {
    last_dialog_error = FNERR_BUFFERTOOSMALL;
    return false;
  }
  std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
  size_t slash = LastSeparator(path);
  ofn.nFileOffset =
      static_cast<WORD>(path.find_first_of("/\\") == std::string::npos ? 0 : slash + 1);
  size_t dot = path.find_last_of('.');
  ofn.nFileExtension =
      static_cast<WORD>(dot == std::string::npos || dot < ofn.nFileOffset ? 0 : dot + 1);
  if (ofn.lpstrFileTitle != nullptr && ofn.nMaxFileTitle > 0) {
    std::string title = path.substr(ofn.nFileOffset).substr(0, ofn.nMaxFileTitle - 1);
    std::memcpy(ofn.lpstrFileTitle, title.c_str(), title.size() + 1);
  }
  // Unless asked not to, the dialog leaves the current directory at the chosen folder.
  if (!(ofn.Flags & OFN_NOCHANGEDIR) && slash > 0)
    SetCurrentDirectoryA(path.substr(0, slash).c_str());
  return true;
}

}  // namespace
}  // namespace platform

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) {
  platform::last_dialog_error = 0;
  if (ofn == nullptr || ofn->lStructSize != sizeof(OPENFILENAMEA)) {
    platform::last_dialog_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!platform::HasBackend()) {
    platform::last_dialog_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  HWND owner = ofn->hwndOwner;
  // The dialog takes the activation before the owner is disabled, so that the owner still has
  // its focus when it hears of it, and gets it back when the dialog closes.
  if (owner != nullptr && GetActiveWindow() == owner) platform::Deactivate(owner);
  bool disabled_owner = owner != nullptr && IsWindow(owner) && IsWindowEnabled(owner);
  if (disabled_owner) EnableWindow(owner, FALSE);
  int id = platform::CurrentBackend().OpenSaveDialog(platform::MakeRequest(*ofn));
  platform::BackendEvent result;
  bool finished = platform::RunModalLoop([&] { return platform::TakeDialogResult(id, &result); });
  if (disabled_owner && IsWindow(owner)) {
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
  if (!finished || !result.dialog_ok) return FALSE;
  return platform::StoreResult(*ofn, result.dialog_path) ? TRUE : FALSE;
}

DWORD CommDlgExtendedError() { return platform::last_dialog_error; }
