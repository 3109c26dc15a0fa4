// Converting text-carrying messages between an ANSI caller and a UTF-16 procedure, and back.
// Characters that the ANSI code page cannot hold become "?" on the way to an ANSI procedure, as
// Windows does; on the way to a UTF-16 procedure nothing is lost.
#include "platform/user/message_charset.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "platform/backend/layer_state.h"
#include "platform/kernel/code_page.h"

namespace platform {
namespace {

std::set<WNDPROC>& WideProcedures() { return LayerPart<std::set<WNDPROC>>(); }

// A character that arrives in two messages: a GBK lead byte waiting for its trail byte, or a
// high surrogate waiting for its low one. One thread delivers all input, so one of each is held.
struct PendingHalves {
  int lead = -1;
  char16_t high = 0;
};
int& PendingLeadByte() { return LayerPart<PendingHalves>().lead; }
char16_t& PendingHighSurrogate() { return LayerPart<PendingHalves>().high; }

bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

// The longest prefix of ANSI text of at most `max` bytes that splits no double-byte character.
size_t AnsiPrefixLength(const std::string& ansi, size_t max) {
  size_t pos = 0;
  while (pos < ansi.size()) {
    size_t length =
        IsLeadByte(static_cast<unsigned char>(ansi[pos])) && pos + 1 < ansi.size() ? 2 : 1;
    if (pos + length > max) break;
    pos += length;
  }
  return pos;
}

size_t WidePrefixLength(const std::u16string& text, size_t max) {
  if (text.size() <= max) return text.size();
  return max > 0 && base::IsHighSurrogate(text[max - 1]) ? max - 1 : max;
}

// A procedure's whole text, read in its own form (Char is char for ANSI, char16_t for UTF-16).
template <typename Char>
std::basic_string<Char> TextOf(WNDPROC proc, HWND hwnd) {
  LRESULT length = proc(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  std::basic_string<Char> text(static_cast<size_t>(length) + 1, Char{0});
  LRESULT copied = proc(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
  return text;
}

// Copies text into a caller's buffer of `size` units with its terminating zero; returns the
// number of units copied before the zero.
template <typename Char>
LRESULT CopyOut(const std::basic_string<Char>& text, size_t length, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<Char*>(buffer);
  if (out == nullptr || size == 0) return 0;
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), out);
  out[length] = Char{0};
  return static_cast<LRESULT>(length);
}

// ---- ANSI caller, UTF-16 procedure -------------------------------------------------------------

LRESULT CreateToWide(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  const auto* ansi = reinterpret_cast<const CREATESTRUCTA*>(lparam);
  if (ansi == nullptr) return proc(hwnd, msg, wparam, lparam);
  auto convert = [](LPCSTR text) {
    return text != nullptr && !IS_INTRESOURCE(text) ? AnsiToUtf16(text) : std::u16string();
  };
  std::u16string name = convert(ansi->lpszName);
  std::u16string class_name = convert(ansi->lpszClass);
  CREATESTRUCTW wide{ansi->lpCreateParams,
                     ansi->hInstance,
                     ansi->hMenu,
                     ansi->hwndParent,
                     ansi->cy,
                     ansi->cx,
                     ansi->y,
                     ansi->x,
                     ansi->style,
                     ansi->lpszName != nullptr ? name.c_str() : nullptr,
                     ansi->lpszClass != nullptr ? class_name.c_str() : nullptr,
                     ansi->dwExStyle};
  return proc(hwnd, msg, wparam, reinterpret_cast<LPARAM>(&wide));
}

// A double-byte character comes as two WM_CHAR messages: the lead byte is held until the trail.
LRESULT CharToWide(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  unsigned char byte = static_cast<unsigned char>(wparam & 0xFF);
  std::string ansi;
  int& lead = PendingLeadByte();
  if (lead >= 0 && IsTrailByte(byte)) {
    ansi = {static_cast<char>(lead), static_cast<char>(byte)};
    lead = -1;
  } else if (lead = -1; IsLeadByte(byte)) {  // a lead byte without a trail byte is dropped
    lead = byte;
    return 0;
  } else {
    ansi = std::string(1, static_cast<char>(byte));
  }
  LRESULT result = 0;
  for (char16_t unit : AnsiToUtf16(ansi)) result = proc(hwnd, msg, unit, lparam);
  return result;
}

// WM_IME_CHAR holds a whole character: a double-byte one with its lead byte in the high byte.
LRESULT ImeCharToWide(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  unsigned char lead = static_cast<unsigned char>((wparam >> 8) & 0xFF);
  unsigned char low = static_cast<unsigned char>(wparam & 0xFF);
  std::string ansi = IsLeadByte(lead) ? std::string{static_cast<char>(lead), static_cast<char>(low)}
                                      : std::string(1, static_cast<char>(low));
  LRESULT result = 0;
  for (char16_t unit : AnsiToUtf16(ansi)) result = proc(hwnd, msg, unit, lparam);
  return result;
}

LRESULT AnsiToWideCall(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_NCCREATE:
    case WM_CREATE:
      return CreateToWide(proc, hwnd, msg, wparam, lparam);
    case WM_SETTEXT:
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(lparam);
      if (text == nullptr) break;
      std::u16string wide = AnsiToUtf16(text);
      return proc(hwnd, msg, wparam, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    case WM_GETTEXT: {
      std::string ansi = Utf16ToAnsi(TextOf<char16_t>(proc, hwnd));
      size_t room = wparam > 0 ? static_cast<size_t>(wparam) - 1 : 0;
      return CopyOut(ansi, AnsiPrefixLength(ansi, room), wparam, lparam);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(Utf16ToAnsi(TextOf<char16_t>(proc, hwnd)).size());
    case WM_CHAR:
      return CharToWide(proc, hwnd, msg, wparam, lparam);
    case WM_IME_CHAR:
      return ImeCharToWide(proc, hwnd, msg, wparam, lparam);
    default:
      break;
  }
  return proc(hwnd, msg, wparam, lparam);
}

// ---- UTF-16 caller, ANSI procedure -------------------------------------------------------------

LRESULT CreateToAnsi(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  const auto* wide = reinterpret_cast<const CREATESTRUCTW*>(lparam);
  if (wide == nullptr) return proc(hwnd, msg, wparam, lparam);
  auto convert = [](LPCWSTR text) { return text != nullptr ? Utf16ToAnsi(text) : std::string(); };
  std::string name = convert(wide->lpszName);
  std::string class_name = convert(wide->lpszClass);
  CREATESTRUCTA ansi{wide->lpCreateParams,
                     wide->hInstance,
                     wide->hMenu,
                     wide->hwndParent,
                     wide->cy,
                     wide->cx,
                     wide->y,
                     wide->x,
                     wide->style,
                     wide->lpszName != nullptr ? name.c_str() : nullptr,
                     wide->lpszClass != nullptr ? class_name.c_str() : nullptr,
                     wide->dwExStyle};
  return proc(hwnd, msg, wparam, reinterpret_cast<LPARAM>(&ansi));
}

// One UTF-16 unit as ANSI: a surrogate pair is held until its second half and then, like any
// character GBK cannot hold, becomes "?".
std::string WideUnitToAnsi(char16_t unit) {
  char16_t& high = PendingHighSurrogate();
  if (base::IsHighSurrogate(unit)) {
    high = unit;
    return {};
  }
  std::u16string character = high != 0 && base::IsLowSurrogate(unit) ? std::u16string{high, unit}
                                                                     : std::u16string(1, unit);
  high = 0;
  return Utf16ToAnsi(character);
}

LRESULT CharToAnsi(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  std::string ansi = WideUnitToAnsi(static_cast<char16_t>(wparam & 0xFFFF));
  if (msg == WM_IME_CHAR && ansi.size() == 2) {
    WPARAM both = (static_cast<WPARAM>(static_cast<unsigned char>(ansi[0])) << 8) |
                  static_cast<unsigned char>(ansi[1]);
    return proc(hwnd, msg, both, lparam);
  }
  LRESULT result = 0;
  for (char byte : ansi) result = proc(hwnd, msg, static_cast<unsigned char>(byte), lparam);
  return result;
}

LRESULT WideToAnsiCall(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_NCCREATE:
    case WM_CREATE:
      return CreateToAnsi(proc, hwnd, msg, wparam, lparam);
    case WM_SETTEXT:
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<const char16_t*>(lparam);
      if (text == nullptr) break;
      std::string ansi = Utf16ToAnsi(text);
      return proc(hwnd, msg, wparam, reinterpret_cast<LPARAM>(ansi.c_str()));
    }
    case WM_GETTEXT: {
      std::u16string wide = AnsiToUtf16(TextOf<char>(proc, hwnd));
      size_t room = wparam > 0 ? static_cast<size_t>(wparam) - 1 : 0;
      return CopyOut(wide, WidePrefixLength(wide, room), wparam, lparam);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(AnsiToUtf16(TextOf<char>(proc, hwnd)).size());
    case WM_CHAR:
    case WM_IME_CHAR:
      return CharToAnsi(proc, hwnd, msg, wparam, lparam);
    default:
      break;
  }
  return proc(hwnd, msg, wparam, lparam);
}

}  // namespace

void RegisterWideProcedure(WNDPROC proc) { WideProcedures().insert(proc); }

bool IsWideProcedure(WNDPROC proc) { return WideProcedures().count(proc) != 0; }

LRESULT CallProcedureFrom(Charset from, WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam,
                          LPARAM lparam) {
  if (proc == nullptr) return 0;
  Charset to = IsWideProcedure(proc) ? Charset::kWide : Charset::kAnsi;
  if (from == to) return proc(hwnd, msg, wparam, lparam);
  return from == Charset::kAnsi ? AnsiToWideCall(proc, hwnd, msg, wparam, lparam)
                                : WideToAnsiCall(proc, hwnd, msg, wparam, lparam);
}

}  // namespace platform
