// The main window on the headless backend with the real chartd behind it over HTTPS on loopback:
// a fixture that drives the window's boxes and buttons, and reads its QR picture back.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/frame.h"
#include "chartd_process.h"
#include "headless_fixture.h"
#include "program/control_names.h"
#include "program/program.h"
#include "program/qr_handlers.h"

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

// The bytes a QR decoder reads from a picture, as ZXingReader -bytes prints them.
inline std::string DecodeQr(const base::Bytes& jpeg, const std::string& dir) {
  WriteFile(dir + "/qr.jpg", std::string(jpeg.begin(), jpeg.end()));
  chartd_test::ExitResult result =
      chartd_test::RunProgram({ZXING_READER_EXE, "-bytes", dir + "/qr.jpg"});
  return result.out;
}

class MainWindowTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    chartd_ = std::make_unique<chartd_test::Chartd>();
    ASSERT_TRUE(chartd_->running());
    scratch_dir_ = chartd_test::MakeTempDir();
    temp_dir_ = chartd_test::MakeTempDir();
    setenv("TMPDIR", temp_dir_.c_str(), 1);  // where the generation's temporary files go
    qr::FetchOptions options = qr::DefaultFetchOptions();
    options.extra_ca_file = chartd_test::PkiFile("ca.pem");
    program::UseChartService(chartd_->base(), options);
    app::FrameStartUp(program::ProgramWindowDefinitions());
    ASSERT_TRUE(app::LoadWindow(program::names::kMainWindow));
    DrainMessages();
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    unsetenv("TMPDIR");
  }
  void Process(const MSG& msg) override { app::ProcessMessage(msg); }

  HWND Main() { return app::WindowHandle(program::names::kMainWindow); }
  HWND Control(const char* name) { return app::ControlHandle(program::names::kMainWindow, name); }

  void TypeInto(const char* box, const std::string& utf8) {
    SetFocus(Control(box));
    SendMessageA(Control(box), EM_SETSEL, 0, -1);
    backend_->PressKey(Main(), VK_DELETE);
    backend_->TypeText(Main(), utf8);
    DrainMessages();
  }
  void Press(const char* button) {
    RECT rect;
    GetWindowRect(Control(button), &rect);
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ScreenToClient(Main(), &centre);
    backend_->Click(Main(), centre.x, centre.y);
    DrainMessages();
  }
  base::Bytes Picture() {
    return app::ReadPicture(program::names::kMainWindow, program::names::kPictureBox);
  }

  std::string scratch_dir_;
  std::string temp_dir_;
  std::unique_ptr<chartd_test::Chartd> chartd_;
};
