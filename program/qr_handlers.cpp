// The generate and save handlers of the main window.
#include "program/qr_handlers.h"

#include <cstdio>
#include <optional>

#include "app/frame.h"
#include "base/code_page.h"
#include "platform/win32/comdlg.h"
#include "platform/win32/kernel.h"
#include "platform/win32/user.h"
#include "program/control_names.h"
#include "qr/chart_settings.h"
#include "qr/make_qr_picture.h"
#include "qr/request_address.h"
#include "qr/save_bytes_atomically.h"
#include "qr/text_to_integer.h"

namespace program {
namespace {

// Captions and messages in the ANSI code page (GBK): "信息：" and "找不到数据，无法保存".
constexpr char kInformationCaption[] = "\xD0\xC5\xCF\xA2\xA3\xBA";
constexpr char kNothingToSave[] =
    "\xD5\xD2\xB2\xBB\xB5\xBD\xCA\xFD\xBE\xDD\xA3\xAC\xCE\xDE\xB7\xA8\xB1\xA3\xB4\xE6";

struct ChartService {
  std::optional<base::Text> base;  // none when the settings are bad: nothing is asked
  std::string problem;             // then why, in UTF-8
  qr::FetchOptions options;
};

// The settings are read once, at the first "生成".
ChartService FromSettings() {
  const qr::ChartSettingsResult read = qr::ReadChartSettings(qr::ChartSettingsFiles());
  if (!read.value)
    return {std::nullopt, read.error + "; \"生成\" makes no picture until this is fixed", {}};
  qr::FetchOptions options = qr::DefaultFetchOptions();
  options.extra_ca_file = read.value->extra_ca_file;
  return {read.value->base, {}, options};
}

// The program's own, above the layer: read once for the process at the first "生成".
std::optional<ChartService>& Service() {
  static std::optional<ChartService> service;
  return service;
}

const ChartService& CurrentService() {
  if (!Service()) Service() = FromSettings();
  return *Service();
}

// An empty box, and why: one line on standard error (the journal, when started from the
// desktop's menu), and the picture box's description for a screen reader.
void ShowNoPicture(const std::string& why_utf8) {
  std::fprintf(stderr, "kestrune: %s\n", why_utf8.c_str());
  app::ClearPicture(names::kMainWindow, names::kPictureBox, why_utf8);
}

void ShowMessage(const base::Text& text) {
  MessageBoxA(nullptr, text.c_str(), kInformationCaption, MB_OK | MB_TASKMODAL);
}

}  // namespace

// The fetch runs while the window stays alive; Esc or the close box end it with an empty box.
void OnGenerateClicked() {
  int32_t width = qr::TextToInteger(app::ReadText(names::kMainWindow, names::kWidthBox));
  int32_t height = qr::TextToInteger(app::ReadText(names::kMainWindow, names::kHeightBox));
  // Read as UTF-16, so that characters GBK cannot hold reach the QR code as typed.
  base::WideText text = app::ReadWideText(names::kMainWindow, names::kTextBox);
  const ChartService& service = CurrentService();
  if (!service.base) {
    ShowNoPicture(service.problem);  // bad settings: nothing is asked
    return;
  }
  qr::FetchOptions options = service.options;
  qr::FetchCancel cancel;
  options.cancel = &cancel;
  const base::Text address = qr::BuildRequestAddress(*service.base, text, width, height);
  qr::FetchAnswer answer;
  app::RunKeepingWindowsAlive([&] { answer = qr::FetchAnswerOf(address, options); },
                              [&] { cancel.Cancel(); });
  const qr::QrPicture picture = qr::PictureFromAnswer(answer);
  if (picture.jpeg.empty()) {
    ShowNoPicture(picture.why_empty);
  } else {
    app::SetPicture(names::kMainWindow, names::kPictureBox, picture.jpeg);
  }
}

void OnSaveClicked() {
  if (app::ReadPicture(names::kMainWindow, names::kPictureBox).empty()) {
    ShowMessage(kNothingToSave);
    return;
  }
  if (!app::RunDialog(names::kMainWindow, names::kSaveDialog)) {
    // Cancelled: nothing happens. A name the code page cannot hold is a save that failed.
    if (CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
      ShowMessage(base::Utf8ToAnsi(qr::SaveFailure(ERROR_INVALID_NAME).error));
    }
    return;
  }
  base::Text path = app::ReadFileName(names::kMainWindow, names::kSaveDialog);
  base::Bytes bytes = app::ReadPicture(names::kMainWindow, names::kPictureBox);
  // The file is replaced whole or not at all; a failure is said, not swallowed.
  qr::SaveResult saved = qr::SaveBytesAtomically(path, bytes);
  if (!saved) ShowMessage(base::Utf8ToAnsi(saved.error));
}

void UseChartService(const base::Text& base, const qr::FetchOptions& options) {
  Service() = ChartService{base, {}, options};
}

}  // namespace program
