// The X session, the backend and the helpers shared by the GTK backend tests.
#include "gtk_fixture.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>

#include "platform/backend/gtk/gtk_backend.h"
#include "platform/user/window.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

// Lives from XEnvironment::SetUp to its TearDown; session() dereferences it unchecked, so it must
// not be called outside that span.
std::unique_ptr<XSession> the_session;

class XEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The session has to exist before the backend, which opens its display.
    the_session = std::make_unique<XSession>();
    std::unique_ptr<platform::Backend> backend = platform::CreateGtkBackend();
    if (backend == nullptr) {
      std::fprintf(stderr, "GTK cannot open %s\n", the_session->display().c_str());
      std::exit(1);
    }
    platform::InstallBackend(std::move(backend));
  }
  void TearDown() override {
    // Reverse order of SetUp: the backend goes while the X display it uses is still there.
    platform::InstallBackend(nullptr);
    the_session.reset();
  }
};

// The initialiser registers the environment before main runs the tests; googletest takes ownership
// of the object and deletes it.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new XEnvironment);

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_TIMER:
      GtkBackendTest::seen().push_back({hwnd, msg, wparam, lparam});
      return 0;
    case WM_CLOSE:
      // Recorded, and refused: the test decides when windows go.
      GtkBackendTest::seen().push_back({hwnd, msg, wparam, lparam});
      // DefWindowProcA would answer WM_CLOSE by destroying the window.
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
}

void RegisterClass(const char* name, COLORREF background) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = name;
  wc.hbrBackground = CreateSolidBrush(background);
  RegisterClassExA(&wc);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Rgb& rgb) {
  return out << "rgb(" << rgb.r << "," << rgb.g << "," << rgb.b << ")";
}

XSession& GtkBackendTest::session() { return *the_session; }

// Static because RecordingProc has no fixture object at hand; one list therefore serves the whole
// process, and SetUp and TearDown empty it between tests.
std::vector<Seen>& GtkBackendTest::seen() {
  static std::vector<Seen> messages;
  return messages;
}

std::vector<Seen> GtkBackendTest::SeenOf(UINT msg) {
  std::vector<Seen> out;
  for (const Seen& message : seen()) {
    if (message.msg == msg) out.push_back(message);
  }
  return out;
}

void GtkBackendTest::SetUp() {
  // SetUp runs for each test, but a window class stays registered for the whole process.
  static bool registered = false;
  if (!registered) {
    RegisterClass("GtkTestTop", RGB(0, 0, 255));
    RegisterClass("GtkTestChild", RGB(255, 0, 0));
    registered = true;
  }
  seen().clear();
}

void GtkBackendTest::TearDown() {
  for (HWND top : platform::TopLevelWindows()) DestroyWindow(top);
  // Lets the destruction play out here, so that messages it causes are dropped below and don't
  // reach the next test.
  PumpFor(50);
  seen().clear();
}

HWND GtkBackendTest::MakeTop(const char* title, DWORD style, DWORD ex_style, int x, int y, int w,
                             int h) {
  return CreateWindowExA(ex_style, "GtkTestTop", title, style, x, y, w, h, nullptr, nullptr,
                         nullptr, nullptr);
}

HWND GtkBackendTest::MakeChild(HWND parent, int x, int y, int w, int h) {
  return CreateWindowExA(0, "GtkTestChild", "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, nullptr,
                         nullptr, nullptr);
}

// The condition is tested before each message and ahead of the clock, so one that already holds
// returns true without dispatching, even with a timeout of 0. A slow `done` can overrun the limit,
// and WM_QUIT ends the wait early.
bool GtkBackendTest::PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // A thread timer makes GetMessageA come back at least every 10 ms.
  UINT_PTR tick = SetTimer(nullptr, 0, 10, nullptr);
  bool held = false;
  while (!(held = done()) && std::chrono::steady_clock::now() < end) {
    MSG msg;
    if (!GetMessageA(&msg, nullptr, 0, 0)) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  KillTimer(nullptr, tick);
  return held;
}

void GtkBackendTest::PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

std::string GtkBackendTest::WaitForXWindow(const std::string& title, int timeout_ms) {
  std::string id;
  PumpUntil(
      [&] {
        // The title lands in a regular expression inside shell quotes, so it must hold no single
        // quote or pattern character.
        id = RunCommand("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
        // With several matches only the first id is kept: "12\n34\n" becomes "12".
        if (size_t end = id.find('\n'); end != std::string::npos) id.resize(end);
        return !id.empty();
      },
      timeout_ms);
  return id;
}

Rgb GtkBackendTest::ScreenPixel(int x, int y) {
  std::string bytes = RunCommand("import -silent -window root -crop 1x1+" + std::to_string(x) +
                                 "+" + std::to_string(y) + " -depth 8 rgb:-");
  // No real pixel equals -1, so a failed capture can't pass for a colour.
  if (bytes.size() < 3) return {-1, -1, -1};
  // Without the cast, a signed char would turn byte 0xFF into -1 instead of 255.
  return {static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1]),
          static_cast<unsigned char>(bytes[2])};
}

}  // namespace kestrune_test
