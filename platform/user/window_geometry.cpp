// The window tree and geometry: Z order, showing and hiding, moving and sizing, the frame
// metrics of the layer and coordinate conversion. Every change of place, size, Z order or
// visibility is announced with WM_WINDOWPOSCHANGING before it and WM_WINDOWPOSCHANGED after it.
#include <algorithm>

#include "platform/user/user_internal.h"

namespace platform {
namespace {

// Stores each window's outer rectangle, sibling order and visible bit, and works out client areas
// and screen positions from them when asked. SetWindowPos carries moves, sizes and restacking, and
// ChangeVisibility carries showing and hiding; MoveWindow and ShowWindow lead into these two. Each
// asks the window procedure first, writes the record, brings the backend or the parent's picture
// up to date, and then reports the change. A procedure may destroy its window during a message, so
// the record is looked up again by handle before it is used further.
constexpr int kCaptionHeight = 19;
constexpr int kFixedFrame = 3;
constexpr int kSizingFrame = 4;
constexpr int kClientEdge = 2;

std::vector<HWND>& SiblingsOf(Window& window) {
  static std::vector<HWND> empty;  // a top-level's siblings: none, and never written
  Window* parent = FindWindowRecord(window.parent);
  return parent != nullptr ? parent->children : empty;
}

void NotifyNative(Window& window) {
  if (window.parent != nullptr || !HasBackend()) return;
  RECT client = ClientRectInWindow(window);
  // The client rectangle starts out relative to the outer corner and is moved to the screen. A
  // window at (100,50)-(500,350) with insets 4, 23, 4, 4 reports the client area
  // (104,73)-(496,346).
  OffsetRect(&client, window.rect.left, window.rect.top);
  CurrentBackend().SetNativeBounds(window.handle, window.rect, client);
}

// Marks the area a child covers in its parent as needing paint (it moved, hid or resized).
void InvalidateAreaInParent(Window& window) {
  Window* parent = FindWindowRecord(window.parent);
  if (parent == nullptr) return;
  // Uses the rectangle the record holds now, so a caller that moves the window must call this
  // before writing the new one, or the uncovered area would not be repainted.
  RECT in_parent_client = window.rect;
  InvalidateTree(parent->handle, &in_parent_client, true);
}

}  // namespace

// The result holds four thicknesses, not a rectangle. WS_CAPTION with WS_THICKFRAME gives 4 on
// each side and 4 + 19 = 23 on top; WS_EX_CLIENTEDGE raises these to 6 and 25.
RECT NonClientInsets(const Window& window) {
  RECT insets{0, 0, 0, 0};
  // A layered top-level window has no frame: its outer rectangle is all picture.
  if (window.parent == nullptr && (window.ex_style & WS_EX_LAYERED)) return insets;
  int frame = 0;
  // The frame kinds do not add up: the first match wins, so a sizing window that also has the
  // dialog bit gets 4, not 7.
  if (window.style & WS_THICKFRAME) {
    frame = kSizingFrame;
  } else if ((window.style & WS_DLGFRAME) || (window.ex_style & WS_EX_DLGMODALFRAME)) {
    frame = kFixedFrame;
  } else if (window.style & WS_BORDER) {
    frame = 1;
  }
  if (window.ex_style & WS_EX_CLIENTEDGE) frame += kClientEdge;
  insets = {frame, frame, frame, frame};
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be compared; a plain
  // nonzero test would give a caption to a window with just a border.
  if ((window.style & WS_CAPTION) == WS_CAPTION) insets.top += kCaptionHeight;
  return insets;
}

RECT ClientRectInWindow(const Window& window) {
  RECT insets = NonClientInsets(window);
  LONG width = window.rect.right - window.rect.left;
  LONG height = window.rect.bottom - window.rect.top;
  // The maximum keeps the client area from turning inside out when the window is smaller than its
  // frame: width 5 with insets of 4 gives left 4 and right max(4, 1) = 4, an empty area.
  RECT client{insets.left, insets.top, std::max(insets.left, width - insets.right),
              std::max(insets.top, height - insets.bottom)};
  return client;
}

POINT WindowScreenOrigin(const Window& window) {
  POINT origin{window.rect.left, window.rect.top};
  const Window* current = &window;
  // Each step turns the parent's client coordinates into those of the next level up. A child at
  // (10,20) in a top-level window at (100,50) with insets 4 and 23 ends at (114,93).
  while (current->parent != nullptr) {
    const Window* parent = FindWindowRecord(current->parent);
    if (parent == nullptr) break;
    RECT client = ClientRectInWindow(*parent);
    origin.x += parent->rect.left + client.left;
    origin.y += parent->rect.top + client.top;
    current = parent;
  }
  return origin;
}

bool IsShownOnScreen(HWND hwnd) {
  for (Window* window = FindWindowRecord(hwnd); window != nullptr;
       window = FindWindowRecord(window->parent)) {
    if (!(window->style & WS_VISIBLE)) return false;
    // True needs an unbroken chain of visible windows up to a top-level one; an unknown handle or
    // a lost parent falls out of the loop as false.
    if (window->parent == nullptr) return true;
  }
  return false;
}

void FollowNativeMove(Window& top, POINT outer_origin) {
  if (top.parent != nullptr) return;
  // A report of the place the record already has sends no messages.
  if (top.rect.left == outer_origin.x && top.rect.top == outer_origin.y) return;
  WINDOWPOS pos = PositionOf(top, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  pos.x = outer_origin.x;
  pos.y = outer_origin.y;
  CallWindowProcedure(top.handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // `top` may have been destroyed by the message, so the window is found again through the handle
  // in pos.
  Window* window = FindWindowRecord(pos.hwnd);
  if (window == nullptr) return;
  // The native window has already moved, so the reported origin is used whatever the procedure
  // wrote into pos. The backend is not told, since the move came from there.
  OffsetRect(&window->rect, outer_origin.x - window->rect.left, outer_origin.y - window->rect.top);
  SendPositionChanged(*window, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

WINDOWPOS PositionOf(const Window& window, UINT flags) {
  // The insert-after handle stays null, which equals HWND_TOP, so a caller that does not restack
  // passes SWP_NOZORDER.
  return WINDOWPOS{window.handle,
                   nullptr,
                   static_cast<int>(window.rect.left),
                   static_cast<int>(window.rect.top),
                   static_cast<int>(window.rect.right - window.rect.left),
                   static_cast<int>(window.rect.bottom - window.rect.top),
                   flags};
}

void SendPositionChanged(const Window& window, UINT flags) {
  WINDOWPOS pos = PositionOf(window, flags);
  CallWindowProcedure(window.handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

void SendClientMove(const Window& window) {
  RECT client = ClientRectInWindow(window);
  // Each coordinate is packed into 16 bits, so a receiver must read it as signed: -5, on a screen
  // left of the main one, travels as 0xFFFB.
  CallWindowProcedure(window.handle, WM_MOVE, 0,
                      MAKELPARAM(window.rect.left + client.left, window.rect.top + client.top));
}

void SendClientSize(const Window& window) {
  RECT client = ClientRectInWindow(window);
  CallWindowProcedure(window.handle, WM_SIZE, 0,
                      MAKELPARAM(client.right - client.left, client.bottom - client.top));
}

void SendSizeAndMove(HWND hwnd) {
  if (Window* window = FindWindowRecord(hwnd)) SendClientSize(*window);
  // Looked up a second time because the WM_SIZE handler may have destroyed the window.
  if (Window* window = FindWindowRecord(hwnd)) SendClientMove(*window);
}

void ChangeVisibility(HWND hwnd, bool show, bool announce, bool activate) {
  Window* window = FindWindowRecord(hwnd);
  // The cast matters: the masked style is a large bit value, not 1, and would differ from `show`
  // even for a visible window. A call that changes nothing sends no messages.
  if (window == nullptr || show == static_cast<bool>(window->style & WS_VISIBLE)) return;
  if (announce) CallWindowProcedure(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if ((window = FindWindowRecord(hwnd)) == nullptr) return;
  // Just a top-level window that is being shown can be activated; for a child or a hide the
  // request is dropped, and the flags below then say SWP_NOACTIVATE.
  activate = activate && show && window->parent == nullptr;
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (activate ? 0 : SWP_NOACTIVATE) |
               (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  WINDOWPOS pos = PositionOf(*window, flags);
  CallWindowProcedure(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if ((window = FindWindowRecord(hwnd)) == nullptr) return;
  if (show) {
    window->style |= WS_VISIBLE;
  } else {
    window->style &= ~WS_VISIBLE;
  }
  if (window->parent == nullptr) {
    if (HasBackend()) CurrentBackend().SetNativeVisible(hwnd, show);
  } else {
    // Hiding a child uncovers part of its parent, which has to be painted again.
    InvalidateAreaInParent(*window);
  }
  if (show) InvalidateRect(hwnd, nullptr, TRUE);
  // A window shown with activation is active (and focused) before it hears the change is done.
  if (activate) SetActiveWindow(hwnd);
  if ((window = FindWindowRecord(hwnd)) == nullptr) return;
  SendPositionChanged(*window, flags);
  if ((window = FindWindowRecord(hwnd)) == nullptr) return;
  if (!show) {
    // A hidden active window hears of its deactivation, then loses the focus; a focus inside a
    // hidden child goes to the child's parent, told as any focus change.
    HWND focus = GetFocus();
    if (window->parent == nullptr) {
      Deactivate(hwnd);
    } else if (focus == hwnd || IsChild(hwnd, focus)) {
      SetFocus(window->parent);
    }
    ForgetWindowForInput(hwnd);
  }
  if (FindWindowRecord(hwnd) == nullptr) return;
  // Told last, when the messages are done and the window is known to have outlived them.
  NotifyWinEvent(show ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, hwnd, OBJID_WINDOW, CHILDID_SELF);
}

}  // namespace platform

using platform::FindWindowRecord;
using platform::Window;

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return nullptr;
  if (cmd == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
  if (cmd == GW_OWNER) return window->owner;
  // Declared outside the branch because `siblings` may point to it until the function returns.
  std::vector<HWND> tops;
  const std::vector<HWND>* siblings = &platform::SiblingsOf(*window);
  if (window->parent == nullptr) {
    tops = platform::TopLevelWindows();
    // With windows made in the order A, B, C the list becomes C, B, A, so GW_HWNDNEXT of C is B,
    // matching the top-first order of children.
    std::reverse(tops.begin(), tops.end());  // the newest top-level window is in front
    siblings = &tops;
  }
  auto it = std::find(siblings->begin(), siblings->end(), hwnd);
  if (it == siblings->end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST:
      return siblings->front();
    case GW_HWNDLAST:
      return siblings->back();
    case GW_HWNDNEXT:
      return (it + 1) == siblings->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == siblings->begin() ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

HWND GetParent(HWND hwnd) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return nullptr;
  return window->parent != nullptr ? window->parent : window->owner;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Window* window = FindWindowRecord(hwnd);
  while (window != nullptr && window->parent != nullptr) {
    // Descendants at any depth count, but a window is not its own child, and owner links are not
    // followed.
    if (window->parent == parent) return TRUE;
    window = FindWindowRecord(window->parent);
  }
  return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* window = FindWindowRecord(dialog);
  if (window == nullptr) return nullptr;
  for (HWND child : window->children) {
    // Direct children alone are searched, top of the Z order first, so when two share an id,
    // restacking can change which one is found.
    if (Window* record = FindWindowRecord(child); record && record->id == id) return child;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* window = FindWindowRecord(hwnd);
  return window != nullptr && window->parent != nullptr ? static_cast<int>(window->id) : 0;
}

BOOL IsWindowVisible(HWND hwnd) { return platform::IsShownOnScreen(hwnd) ? TRUE : FALSE; }

BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return FALSE;
  // This is the window's own bit, so a child inside a hidden parent can return TRUE here while
  // IsWindowVisible says FALSE.
  BOOL was_visible = (window->style & WS_VISIBLE) ? TRUE : FALSE;
  bool show = cmd != SW_HIDE;
  bool activate = window->parent == nullptr && (cmd == SW_SHOW || cmd == SW_SHOWNORMAL ||
                                                cmd == SW_RESTORE || cmd == SW_SHOWMAXIMIZED);
  if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
    // Minimizing sets this bit and still counts as showing, without activation.
    window->style |= WS_MINIMIZE;
  } else if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) {
    window->style &= ~WS_MINIMIZE;
  }
  platform::ChangeVisibility(hwnd, show, true, activate);
  // A framed top-level window hears its size and place when it is first shown.
  if (show && (window = FindWindowRecord(hwnd)) != nullptr && window->size_pending) {
    // Cleared before the messages go out, so a handler that calls ShowWindow again does not get
    // them twice.
    window->size_pending = false;
    platform::SendSizeAndMove(hwnd);
  }
  // ChangeVisibility returns early for a window that is already visible, so activating such a
  // window depends on this call.
  if (show && activate && IsWindow(hwnd)) SetActiveWindow(hwnd);
  return was_visible;
}

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return FALSE;
  WINDOWPOS pos = platform::PositionOf(*window, flags);
  pos.hwndInsertAfter = insert_after;
  // Without a move or a size the fields keep the present values from PositionOf, and the arguments
  // are ignored.
  if (!(flags & SWP_NOMOVE)) pos.x = x, pos.y = y;
  if (!(flags & SWP_NOSIZE)) pos.cx = std::max(cx, 0), pos.cy = std::max(cy, 0);
  platform::CallWindowProcedure(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if ((window = FindWindowRecord(hwnd)) == nullptr) return FALSE;
  // The procedure may have altered the request, so from here on the flags and numbers come from
  // pos, not from the arguments.
  flags = pos.flags;
  RECT old = window->rect;
  RECT next = old;
  if (!(flags & SWP_NOMOVE)) OffsetRect(&next, pos.x - old.left, pos.y - old.top);
  if (!(flags & SWP_NOSIZE)) {
    // The size is measured from the corner already moved: (10,10)-(110,60) sent to (30,20) with
    // size 200 by 80 becomes (30,20)-(230,100). Negative sizes are cut to 0 again because the
    // procedure may have written one.
    next.right = next.left + std::max(pos.cx, 0);
    next.bottom = next.top + std::max(pos.cy, 0);
  }
  bool restacked = !(flags & SWP_NOZORDER) && window->parent != nullptr;
  if (restacked) {
    auto& siblings = platform::SiblingsOf(*window);
    // Taken out before the search for its new neighbour, so that the position found stays right.
    // This relies on a child being in its parent's list.
    siblings.erase(std::find(siblings.begin(), siblings.end(), hwnd));
    if (pos.hwndInsertAfter == HWND_BOTTOM) {
      siblings.push_back(hwnd);
    } else if (auto it = std::find(siblings.begin(), siblings.end(), pos.hwndInsertAfter);
               pos.hwndInsertAfter == HWND_TOP || pos.hwndInsertAfter == HWND_TOPMOST ||
               it == siblings.end()) {
      // A handle that is not a sibling also lands here, as does the window's own handle, since it
      // has just been removed.
      siblings.insert(siblings.begin(), hwnd);
    } else {
      // In A, B, C, placing A after B first leaves B, C and then gives B, A, C.
      siblings.insert(it + 1, hwnd);
    }
  }
  bool moved = next.left != old.left || next.top != old.top;
  bool sized = (next.right - next.left) != (old.right - old.left) ||
               (next.bottom - next.top) != (old.bottom - old.top);
  if (moved || sized) {
    // Must run while the record still holds the old rectangle, which is the area being uncovered.
    if (!(flags & SWP_NOREDRAW)) platform::InvalidateAreaInParent(*window);
    window->rect = next;
    if (window->parent == nullptr) {
      platform::SyncSurfaceSize(*window);
      platform::NotifyNative(*window);
    }
  }
  if (moved || sized || restacked) {
    // Tells what really changed: a pure move gains SWP_NOSIZE, so DefWindowProc sends WM_MOVE
    // without WM_SIZE. The show and hide flags are removed because ShowWindow below announces
    // visibility itself.
    UINT changed = (flags & ~(SWP_SHOWWINDOW | SWP_HIDEWINDOW)) | (moved ? 0 : SWP_NOMOVE) |
                   (sized ? 0 : SWP_NOSIZE);
    platform::SendPositionChanged(*window, changed);
    // The change was made before the window went away, so this still counts as success, unlike a
    // window destroyed before the change.
    if ((window = FindWindowRecord(hwnd)) == nullptr) return TRUE;
    if ((moved || sized) && !(flags & SWP_NOREDRAW)) InvalidateRect(hwnd, nullptr, TRUE);
  }
  // Shown after the move, so the window appears at its new place. If both flags are set, the hide
  // comes last and wins.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr || rect == nullptr) return FALSE;
  POINT origin = platform::WindowScreenOrigin(*window);
  *rect = {origin.x, origin.y, origin.x + (window->rect.right - window->rect.left),
           origin.y + (window->rect.bottom - window->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr || rect == nullptr) return FALSE;
  RECT client = platform::ClientRectInWindow(*window);
  *rect = {0, 0, client.right - client.left, client.bottom - client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr || point == nullptr) return FALSE;
  POINT origin = platform::WindowScreenOrigin(*window);
  RECT client = platform::ClientRectInWindow(*window);
  // Adds the client area's corner on the screen, the outer origin plus the left and top insets;
  // ScreenToClient subtracts the same sum.
  point->x += origin.x + client.left;
  point->y += origin.y + client.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr || point == nullptr) return FALSE;
  POINT origin = platform::WindowScreenOrigin(*window);
  RECT client = platform::ClientRectInWindow(*window);
  point->x -= origin.x + client.left;
  point->y -= origin.y + client.top;
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD ex_style) {
  if (rect == nullptr) return FALSE;
  Window probe;
  probe.style = style;
  probe.ex_style = ex_style;
  // NonClientInsets compares the parent with null and does not look it up, so any nonzero handle
  // marks the probe as a child. This matters for WS_EX_LAYERED, which removes the frame of a
  // top-level window alone.
  probe.parent = (style & WS_CHILD) ? reinterpret_cast<HWND>(1) : nullptr;
  RECT insets = platform::NonClientInsets(probe);
  // Grows a client rectangle to the outer one: (0,0)-(400,300) with a caption and a sizing frame
  // becomes (-4,-23)-(404,304).
  rect->left -= insets.left;
  rect->top -= insets.top;
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  return TRUE;
}
