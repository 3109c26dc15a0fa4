// The Win32 code-page numbers of the layer, over the shared conversions of base/code_page.h
// (brought into the layer's namespace, where its code calls them).
#pragma once

#include <optional>

#include "base/code_page.h"
#include "platform/win32/types.h"

namespace platform {

using kestrune::AnsiToUtf16;
using kestrune::AnsiToUtf8;
using kestrune::AnsiToUtf8Exact;
using kestrune::CodePage;
using kestrune::DecodeToUtf16;
using kestrune::EncodedText;
using kestrune::EncodeFromUtf16;
using kestrune::Utf16Text;
using kestrune::Utf16ToAnsi;
using kestrune::Utf16ToUtf8;
using kestrune::Utf8ToAnsi;
using kestrune::Utf8ToAnsiExact;
using kestrune::Utf8ToUtf16;

// The code page behind a Win32 code-page number: CP_ACP, CP_OEMCP, CP_THREAD_ACP and 936 are
// GBK, CP_UTF8 is UTF-8; nullopt for any other.
std::optional<CodePage> CodePageFromId(UINT id);

}  // namespace platform
