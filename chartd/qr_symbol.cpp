// A QR code symbol: the text's bytes in 8-bit mode, with an ECI designator when one is given.
#include "qr_symbol.h"

#include <qrencode.h>

#include <memory>
#include <string>

namespace chartd {
namespace {

struct QrInputDeleter {
  void operator()(QRinput* input) const { QRinput_free(input); }
};
struct QrCodeDeleter {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

QRecLevel ToQrLevel(EcLevel level) {
  switch (level) {
    case EcLevel::kL:
      return QR_ECLEVEL_L;
    case EcLevel::kM:
      return QR_ECLEVEL_M;
    case EcLevel::kQ:
      return QR_ECLEVEL_Q;
    case EcLevel::kH:
      return QR_ECLEVEL_H;
  }
  return QR_ECLEVEL_L;
}

std::string TooLong(size_t bytes, EcLevel level, bool with_eci) {
  return "chl: text is too long for a QR code at level " + std::string(1, EcLevelLetter(level)) +
         " (" + std::to_string(bytes) + " bytes; at most " +
         std::to_string(MaxQrBytes(level, with_eci)) + " fit)";
}

}  // namespace

int MaxQrBytes(EcLevel level, bool with_eci) {
  // Data codewords of version 40 per level; an 8-bit segment costs 4 mode bits and a 16-bit
  // count, an ECI designator below 128 another 4 + 8 bits.
  static constexpr int kDataCodewords[] = {2956, 2334, 1666, 1276};
  const int bits = kDataCodewords[static_cast<int>(level)] * 8 - 20 - (with_eci ? 12 : 0);
  return bits / 8;
}

Result<QrSymbol> EncodeQrSymbol(std::string_view bytes, std::optional<int> eci, EcLevel level) {
  if (bytes.size() > static_cast<size_t>(MaxQrBytes(level, eci.has_value()))) {
    return Result<QrSymbol>::Fail(TooLong(bytes.size(), level, eci.has_value()));
  }
  std::unique_ptr<QRinput, QrInputDeleter> input(QRinput_new2(0, ToQrLevel(level)));
  if (!input) return Result<QrSymbol>::Fail("chl: out of memory while encoding");
  if (eci && QRinput_appendECIheader(input.get(), static_cast<unsigned>(*eci)) != 0) {
    return Result<QrSymbol>::Fail("chl: cannot add the ECI designator");
  }
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (QRinput_append(input.get(), QR_MODE_8, static_cast<int>(bytes.size()), data) != 0) {
    return Result<QrSymbol>::Fail("chl: cannot encode the text");
  }
  std::unique_ptr<QRcode, QrCodeDeleter> code(QRcode_encodeInput(input.get()));
  if (!code) return Result<QrSymbol>::Fail(TooLong(bytes.size(), level, eci.has_value()));

  QrSymbol symbol;
  symbol.size = code->width;
  symbol.modules.resize(static_cast<size_t>(code->width) * code->width);
  for (size_t i = 0; i < symbol.modules.size(); ++i) symbol.modules[i] = code->data[i] & 1;
  return Result<QrSymbol>::Ok(std::move(symbol));
}

}  // namespace chartd
