// Conversion of the UTF-8 chart text to the byte encoding that goes into the QR code.
#include "text_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace chartd {

size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

namespace {

// One conversion descriptor per thread and target; iconv_open is too slow to call per request.
class Converter {
 public:
  explicit Converter(const char* to) : cd_(iconv_open(to, "UTF-8")) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Returns false when a character has no form in the target encoding.
  bool Convert(std::string_view in, std::string& out) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.assign(in.size() * 2 + 4, '\0');  // no character grows when leaving UTF-8
    char* in_ptr = const_cast<char*>(in.data());
    size_t in_left = in.size();
    char* out_ptr = out.data();
    size_t out_left = out.size();
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
      return false;
    }
    out.resize(out.size() - out_left);
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

bool IsPlainAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

Result<std::string> ConvertFromUtf8(std::string_view utf8, TextEncoding encoding) {
  if (!IsValidUtf8(utf8)) return Result<std::string>::Fail("chl: text is not valid UTF-8");
  if (encoding == TextEncoding::kUtf8 || IsPlainAscii(utf8)) {
    return Result<std::string>::Ok(std::string(utf8));
  }
  thread_local Converter latin1("ISO-8859-1");
  thread_local Converter shift_jis("SHIFT_JIS");
  Converter& converter = encoding == TextEncoding::kIso8859_1 ? latin1 : shift_jis;
  std::string out;
  if (!converter.Convert(utf8, out)) {
    return Result<std::string>::Fail(std::string("chl: text has a character that ") +
                                     TextEncodingName(encoding) + " cannot represent");
  }
  return Result<std::string>::Ok(std::move(out));
}

}  // namespace chartd
