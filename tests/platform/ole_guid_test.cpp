// GUID parsing and OLE start-up counting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/backend/headless/headless_backend.h"
#include "platform/win32/ole.h"

namespace {

TEST(CLSIDFromString, ParsesTheBracedForm) {
  CLSID clsid;
  ASSERT_EQ(CLSIDFromString(u"{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}", &clsid), NOERROR);
  EXPECT_EQ(clsid.Data1, 0x6AEDBD6Du);
  EXPECT_EQ(clsid.Data2, 0x3FB5u);
  EXPECT_EQ(clsid.Data3, 0x418Au);
  // The fourth and fifth groups run together into Data4 in the order written, whereas the first
  // three groups are read as numbers.
  const BYTE data4[8] = {0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72};
  EXPECT_EQ(std::memcmp(clsid.Data4, data4, 8), 0);

  CLSID lower;
  ASSERT_EQ(CLSIDFromString(u"{6aedbd6d-3fb5-418a-83a6-7f45229dc872}", &lower), NOERROR);
  // The case of the hex digits makes no difference to the value.
  EXPECT_TRUE(IsEqualGUID(clsid, lower));

  CLSID stream;
  ASSERT_EQ(CLSIDFromString(u"{0000000C-0000-0000-C000-000000000046}", &stream), NOERROR);
  EXPECT_TRUE(stream == IID_IStream);
  EXPECT_FALSE(stream == IID_IUnknown);
}

TEST(CLSIDFromString, RefusesEverythingElse) {
  // Covers missing or wrong brackets, trailing text, one digit too few or too many, a misplaced
  // dash, and characters that are not hex digits. The "+" and the space matter because common
  // number parsers such as strtoul accept a leading sign or blank. The misplaced dash keeps the
  // right total length of 38, so a length check alone would not catch it.
  const char16_t* malformed[] = {
      u"",
      u"6AEDBD6D-3FB5-418A-83A6-7F45229DC872",
      u"{6AEDBD6D-3FB5-418A-83A6-7F45229DC872",
      u"{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}x",
      u"{6AEDBD6D-3FB5-418A-83A6-7F45229DC87}",
      u"{6AEDBD6D-3FB5-418A-83A6-7F45229DC8721}",
      u"{6AEDBD6D3FB5-418A-83A6-7F45229DC872-}",
      u"{6AEDBD6G-3FB5-418A-83A6-7F45229DC872}",
      u"{+AEDBD6D-3FB5-418A-83A6-7F45229DC872}",
      u"{6AEDBD6D-3FB5-418A-83A6-7F45 229DC872}",
      u"(6AEDBD6D-3FB5-418A-83A6-7F45229DC872)",
      u"TimeDimension.Frame",
  };
  for (const char16_t* text : malformed) {
    CLSID clsid;
    // The filler shows that a failed parse really writes GUID_NULL instead of leaving the output
    // alone.
    std::memset(&clsid, 0xAB, sizeof(clsid));
    EXPECT_EQ(CLSIDFromString(text, &clsid), CO_E_CLASSSTRING)
        << std::string(text, text + std::char_traits<char16_t>::length(text));
    EXPECT_TRUE(clsid == GUID_NULL);
  }
  CLSID clsid;
  // A null text counts as malformed text, but a null output is a bad argument.
  EXPECT_EQ(CLSIDFromString(nullptr, &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromString(u"{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}", nullptr), E_INVALIDARG);
}

// The text goes through the ANSI code page on its way in, as the program passes it.
TEST(CLSIDFromString, AcceptsTextConvertedFromTheAnsiCodePage) {
  const char* text = "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}";
  int count = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  // The length of -1 includes the terminator: 38 characters and the NUL.
  ASSERT_EQ(count, 39);
  std::u16string wide(static_cast<size_t>(count), u'\0');
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), count), count);
  CLSID clsid;
  EXPECT_EQ(CLSIDFromString(wide.c_str(), &clsid), NOERROR);
  EXPECT_EQ(clsid.Data1, 0x6AEDBD6Du);
}

// Counts belong to the layer's state: a newly installed backend starts them at zero, whatever
// earlier tests of the process left.
TEST(OleInitialize, CountsNestedInitialisations) {
  platform::InstallBackend(std::make_unique<platform::HeadlessBackend>());
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  // S_FALSE is still a success that adds to the count, so it needs its own matching call to undo
  // it.
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);  // OLE start-up started COM
  // Undoes the three calls above in reverse order, after which the next start-up is the first
  // again and returns S_OK.
  CoUninitialize();
  OleUninitialize();
  OleUninitialize();
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  OleUninitialize();
  OleUninitialize();  // one too many is harmless
  // S_OK shows that the surplus call did not upset the count and that COM went down together with
  // OLE.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
  platform::InstallBackend(nullptr);
}

}  // namespace
