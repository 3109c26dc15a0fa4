// The dialog window and helpers of the built-in control tests.
#include "controls_fixture.h"
#include "platform/kernel/code_page.h"

namespace {

// Builds a top-level window whose WM_COMMAND messages land in the running test's vector, feeds it
// injected backend events, and reads back its pixels and text. Control flows from a helper through
// the backend into the message loop, which is drained before the helper returns, so a test can
// assert straight after the call. The window procedure is a plain function with no access to the
// fixture, so this pointer links the two: SetUp aims it at notifications_ and TearDown clears it.
// Points are in the dialog's client coordinates unless a helper takes a control.
std::vector<Notification>* g_sink = nullptr;

// The low word of wparam is the control id and the high word the code: 0x03000065 is recorded as
// id 101, code 0x300. Without a sink the message goes to the default procedure like any other.
LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_COMMAND && g_sink != nullptr) {
    g_sink->push_back({LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam)});
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// Each test's backend starts the layer clean, so the class is registered for each.
void RegisterDialogClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DialogProc;
  wc.lpszClassName = "ControlsTestDialog";
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClassExA(&wc);
}

}  // namespace

std::string Gbk(const std::string& utf8) { return platform::Utf8ToAnsi(utf8); }

// The base set-up runs first because it resets the layer, which would lose a class registered
// earlier. The sink is set before the window exists, so nothing sent during creation is missed.
void ControlsTest::SetUp() {
  HeadlessTest::SetUp();
  RegisterDialogClass();
  g_sink = &notifications_;
  dialog_ = CreateWindowExA(
      0, "ControlsTestDialog", "controls",
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_CLIPCHILDREN | WS_VISIBLE, 100,
      100, 398, 225, nullptr, nullptr, nullptr, nullptr);
  // A failure here makes the test framework skip the test body; TearDown still runs.
  ASSERT_NE(dialog_, nullptr);
  SetActiveWindow(dialog_);
  DrainMessages();
}

// The sink stays set during the base teardown, so a notification sent then still reaches a live
// vector. It is cleared before the fixture and its vector are destroyed.
void ControlsTest::TearDown() {
  HeadlessTest::TearDown();
  g_sink = nullptr;
}

// For a child window the menu argument carries the control id, which later comes back in
// WM_COMMAND. A failed creation returns null to the caller.
HWND ControlsTest::MakeControl(const char* class_name, const char* text, DWORD style, int x, int y,
                               int w, int h, int id, DWORD ex_style) {
  HWND hwnd = CreateWindowExA(ex_style, class_name, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                              dialog_, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr,
                              nullptr);
  if (hwnd != nullptr)
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  DrainMessages();
  return hwnd;
}

// The extra style is OR-ed in, so it can add to the fixed styles but not remove them. The sunken
// edge makes the client area smaller than the given width.
HWND ControlsTest::MakeEdit(const char* text, int width, DWORD style, int id) {
  return MakeControl("EDIT", text, WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL | style, 20, 40, width, 25,
                     id, WS_EX_CLIENTEDGE);
}

void ControlsTest::Type(const std::string& utf8) {
  backend_->TypeText(dialog_, utf8);
  DrainMessages();
}

void ControlsTest::KeyEvent(UINT vk, bool down) {
  platform::BackendEvent event;
  event.kind = down ? platform::EventKind::kKeyDown : platform::EventKind::kKeyUp;
  event.window = dialog_;
  event.vk = vk;
  backend_->Inject(event);
  DrainMessages();
}

void ControlsTest::Press(UINT vk) {
  KeyEvent(vk, true);
  KeyEvent(vk, false);
}

// The modifier goes down first and up last, giving four events, each drained before the next.
void ControlsTest::PressWith(UINT modifier, UINT vk) {
  KeyEvent(modifier, true);
  Press(vk);
  KeyEvent(modifier, false);
}

// The event is taken by value, so setting window and point here leaves the caller's copy alone.
// The caller fills in the kind and its payload.
void ControlsTest::InjectAt(platform::BackendEvent event, int x, int y) {
  event.window = dialog_;
  event.x = x;
  event.y = y;
  backend_->Inject(event);
  DrainMessages();
}

void ControlsTest::MouseEvent(int kind, int x, int y, int button) {
  platform::BackendEvent event;
  event.kind = kind == 0
                   ? platform::EventKind::kMouseMove
                   : (kind == 1 ? platform::EventKind::kMouseDown : platform::EventKind::kMouseUp);
  event.button = button;
  InjectAt(event, x, y);
}

void ControlsTest::DropText(int x, int y, const std::string& utf8) {
  platform::BackendEvent event;
  event.kind = platform::EventKind::kTextDrop;
  event.text_utf8 = utf8;
  InjectAt(event, x, y);
}

// The rectangle is read once, so press and release hit the same point even if the press moves the
// control. With a client origin of (22, 42), a click at (5, 5) is sent to (27, 47).
void ControlsTest::ClickAt(HWND control, int x, int y, int button) {
  RECT r = ClientRectInTop(control);
  MouseEvent(0, r.left + x, r.top + y);
  MouseEvent(1, r.left + x, r.top + y, button);
  MouseEvent(2, r.left + x, r.top + y, button);
}

// GetClientRect starts at (0, 0), so the origin is mapped through screen coordinates to find its
// offset in the dialog.
RECT ControlsTest::ClientRectInTop(HWND control) const {
  RECT client{};
  GetClientRect(control, &client);
  POINT origin{0, 0};
  ClientToScreen(control, &origin);
  ScreenToClient(dialog_, &origin);
  OffsetRect(&client, origin.x, origin.y);
  return client;
}

platform::PixelBuffer ControlsTest::Shot() {
  DrainMessages();
  return platform::WindowPixels(*backend_, dialog_);
}

// The buffer keeps red in bits 16 to 23 while a COLORREF keeps it in the lowest byte, so
// 0xFFFF0000 becomes 0x000000FF. The top byte is dropped.
COLORREF ControlsTest::ColourAt(const platform::PixelBuffer& pixels, int x, int y) {
  uint32_t p = pixels.At(x, y);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int ControlsTest::CountDark(const platform::PixelBuffer& pixels, const RECT& rect, int level) {
  int count = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      COLORREF c = ColourAt(pixels, x, y);
      if (GetRValue(c) < level && GetGValue(c) < level && GetBValue(c) < level) ++count;
    }
  }
  return count;
}

int ControlsTest::CountColour(const platform::PixelBuffer& pixels, const RECT& rect,
                              COLORREF colour) {
  int count = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) count += ColourAt(pixels, x, y) == colour ? 1 : 0;
  }
  return count;
}

std::string ControlsTest::TextOf(HWND hwnd) const {
  char buffer[4096] = {};
  int n = GetWindowTextA(hwnd, buffer, sizeof(buffer));
  return std::string(buffer, static_cast<size_t>(n));
}

// The size is given in UTF-16 units, not bytes, and includes the terminator, so at most 4095 units
// are read.
std::string ControlsTest::WideTextOf(HWND hwnd) const {
  WCHAR buffer[4096] = {};
  int n = GetWindowTextW(hwnd, buffer, 4096);
  return platform::EncodeFromUtf16(platform::CodePage::kUtf8,
                                   std::u16string_view(buffer, static_cast<size_t>(n)), "")
      .bytes;
}

// Swapping empties the same vector the sink points to, so recording goes on and the next call
// returns only newer entries.
std::vector<Notification> ControlsTest::TakeNotifications() {
  std::vector<Notification> taken;
  taken.swap(notifications_);
  return taken;
}

int ControlsTest::CountCode(int code) const {
  int count = 0;
  for (const Notification& n : notifications_) count += n.code == code ? 1 : 0;
  return count;
}
