// The input-method part of the Win32-style API: the thread's input context, from which a window
// reads the composition string and the result string while WM_IME_COMPOSITION is handled, and
// the call that completes or cancels a composition. Implemented by platform/user.
#pragma once

#include "platform/win32/types.h"

KESTRUNE_DECLARE_HANDLE(HIMC);

// What WM_IME_COMPOSITION's lParam says has changed, and what ImmGetCompositionStringW reads.
#define GCS_COMPSTR 0x0008
#define GCS_COMPATTR 0x0010
#define GCS_CURSORPOS 0x0080
#define GCS_RESULTSTR 0x0800

// ImmNotifyIME actions.
#define NI_COMPOSITIONSTR 0x0015
#define CPS_COMPLETE 0x0001
#define CPS_CANCEL 0x0004

// Error answers of ImmGetCompositionStringW.
#define IMM_ERROR_NODATA (-1)
#define IMM_ERROR_GENERAL (-2)

// The input context of the window's thread; 0 for an unknown window. Release it when done.
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
// GCS_COMPSTR and GCS_RESULTSTR copy the string (UTF-16, no terminating zero) and answer its size
// in bytes; with a buffer size of 0 they only answer the size. GCS_CURSORPOS answers the cursor's
// place inside the composition string, in UTF-16 units.
LONG ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD buffer_bytes);
// NI_COMPOSITIONSTR with CPS_COMPLETE commits the composition shown; with CPS_CANCEL drops it.
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
