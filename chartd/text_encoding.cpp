// Conversion of the UTF-8 chart text to the byte encoding that goes into the QR code.
#include "text_encoding.h"

#include <iconv.h>

#include <cerrno>

#include "base/owned.h"
#include "base/unicode.h"

namespace chartd {
namespace {

// One conversion descriptor per thread and target; iconv_open is too slow to call per request.
class Converter {
 public:
  explicit Converter(const char* to) {
    const iconv_t cd = iconv_open(to, "UTF-8");
    if (cd != reinterpret_cast<iconv_t>(-1)) cd_.reset(cd);
  }

  // Returns false when a character has no form in the target encoding.
  bool Convert(std::string_view in, std::string& out) {
    if (!cd_) return false;
    iconv(cd_.get(), nullptr, nullptr, nullptr, nullptr);
    out.assign(in.size() * 2 + 4, '\0');  // no character grows when leaving UTF-8
    char* in_ptr = const_cast<char*>(in.data());
    size_t in_left = in.size();
    char* out_ptr = out.data();
    size_t out_left = out.size();
    if (iconv(cd_.get(), &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
      return false;
    }
    out.resize(out.size() - out_left);
    return true;
  }

 private:
  base::Owned<void, iconv_close> cd_;
};

}  // namespace

base::Result<std::string> ConvertFromUtf8(std::string_view utf8, TextEncoding encoding) {
  if (!base::IsValidUtf8(utf8))
    return base::Result<std::string>::Fail("chl: text is not valid UTF-8");
  if (encoding == TextEncoding::kUtf8 || base::IsAscii(utf8)) {
    return base::Result<std::string>::Ok(std::string(utf8));
  }
  thread_local Converter latin1("ISO-8859-1");
  thread_local Converter shift_jis("SHIFT_JIS");
  Converter& converter = encoding == TextEncoding::kIso8859_1 ? latin1 : shift_jis;
  std::string out;
  if (!converter.Convert(utf8, out)) {
    return base::Result<std::string>::Fail(std::string("chl: text has a character that ") +
                                           TextEncodingName(encoding) + " cannot represent");
  }
  return base::Result<std::string>::Ok(std::move(out));
}

}  // namespace chartd
