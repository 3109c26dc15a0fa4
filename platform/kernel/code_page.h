// The Win32 code-page numbers of the layer, over the shared conversions of base/code_page.h
// (brought into the layer's namespace, where its code calls them).
#pragma once

#include <optional>

#include "base/code_page.h"
#include "platform/win32/types.h"

namespace platform {

using base::AnsiToUtf16;
using base::AnsiToUtf8;
using base::AnsiToUtf8Exact;
using base::CodePage;
using base::DecodeToUtf16;
using base::EncodedText;
using base::EncodeFromUtf16;
using base::Utf16Text;
using base::Utf16ToAnsi;
using base::Utf16ToUtf8;
using base::Utf8ToAnsi;
using base::Utf8ToAnsiExact;
using base::Utf8ToUtf16;

// The code page behind a Win32 code-page number: CP_ACP, CP_OEMCP, CP_THREAD_ACP and 936 are
// GBK, CP_UTF8 is UTF-8; nullopt for any other.
std::optional<CodePage> CodePageFromId(UINT id);

}  // namespace platform
