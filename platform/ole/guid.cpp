// GUID constants of the COM interfaces and parsing of the braced GUID text form.
#include <cstring>

#include "platform/win32/ole.h"

const IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_ISequentialStream = {
    0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3A}};
const IID IID_IStream = {
    0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const GUID GUID_NULL = {};

namespace {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": 38 characters.
constexpr size_t kGuidTextLength = 38;

int HexValue(OLECHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Reads `digits` hex digits at text[*at] into *value; false on anything that is not hex.
bool ReadHex(LPCOLESTR text, size_t* at, int digits, uint64_t* value) {
  *value = 0;
  for (int i = 0; i < digits; ++i) {
    int digit = HexValue(text[*at]);
    if (digit < 0) return false;
    *value = (*value << 4) | static_cast<uint64_t>(digit);
    ++*at;
  }
  return true;
}

bool Expect(LPCOLESTR text, size_t* at, OLECHAR c) {
  if (text[*at] != c) return false;
  ++*at;
  return true;
}

bool ParseGuid(LPCOLESTR text, GUID* guid) {
  size_t at = 0;
  uint64_t data1, data2, data3, clock_seq, node;
  bool ok = Expect(text, &at, u'{') && ReadHex(text, &at, 8, &data1) && Expect(text, &at, u'-') &&
            ReadHex(text, &at, 4, &data2) && Expect(text, &at, u'-') &&
            ReadHex(text, &at, 4, &data3) && Expect(text, &at, u'-') &&
            ReadHex(text, &at, 4, &clock_seq) && Expect(text, &at, u'-') &&
            ReadHex(text, &at, 12, &node) && Expect(text, &at, u'}') && text[at] == 0;
  if (!ok || at != kGuidTextLength) return false;
  guid->Data1 = static_cast<DWORD>(data1);
  guid->Data2 = static_cast<WORD>(data2);
  guid->Data3 = static_cast<WORD>(data3);
  // The last two groups are the eight bytes of Data4 in the order they are written.
  guid->Data4[0] = static_cast<BYTE>(clock_seq >> 8);
  guid->Data4[1] = static_cast<BYTE>(clock_seq);
  for (int i = 0; i < 6; ++i) guid->Data4[2 + i] = static_cast<BYTE>(node >> (8 * (5 - i)));
  return true;
}

}  // namespace

HRESULT WINAPI CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (pclsid == nullptr) return E_INVALIDARG;
  *pclsid = GUID_NULL;
  if (lpsz == nullptr) return CO_E_CLASSSTRING;
  GUID parsed;
  if (!ParseGuid(lpsz, &parsed)) return CO_E_CLASSSTRING;
  *pclsid = parsed;
  return NOERROR;
}
