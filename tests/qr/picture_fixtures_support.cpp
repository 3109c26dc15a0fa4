// PNG writing and JPEG reading for the conversion tests; each setjmp in a function of its own.
#include <png.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "picture_fixtures.h"
#include "codecs/jpeg_error.h"

namespace kestrune::testing {
namespace {

void AppendToVector(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<ByteVector*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

bool WritePng(png_structp png, png_infop info, const PngPicture& picture, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, picture.width, picture.height, picture.bit_depth, picture.color_type,
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!picture.palette.empty()) {
    std::vector<png_color> colours(picture.palette.size() / 3);
    for (size_t i = 0; i < colours.size(); ++i) {
      colours[i] = {picture.palette[3 * i], picture.palette[3 * i + 1], picture.palette[3 * i + 2]};
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  }
  if (!picture.trns.empty()) {
    png_set_tRNS(png, info, picture.trns.data(), static_cast<int>(picture.trns.size()), nullptr);
  }
  if (picture.gamma) png_set_gAMA(png, info, *picture.gamma);
  if (picture.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

struct JpegReader {
  codecs::JpegErrorJump error;
  jpeg_decompress_struct cinfo;
};

bool ReadJpeg(JpegReader* reader, const ByteVector& bytes, DecodedJpeg* out) {
  jpeg_decompress_struct* cinfo = &reader->cinfo;
  if (setjmp(reader->error.jump)) return false;
  jpeg_mem_src(cinfo, const_cast<uint8_t*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(cinfo, TRUE);
  out->jfif_major = cinfo->JFIF_major_version;
  out->jfif_minor = cinfo->JFIF_minor_version;
  out->density_unit = cinfo->density_unit;
  out->x_density = cinfo->X_density;
  out->y_density = cinfo->Y_density;
  out->h_samp = cinfo->comp_info[0].h_samp_factor;
  out->v_samp = cinfo->comp_info[0].v_samp_factor;
  out->progressive = cinfo->progressive_mode;
  if (cinfo->quant_tbl_ptrs[0]) {
    for (int i = 0; i < 64; ++i) out->luma_quant.push_back(cinfo->quant_tbl_ptrs[0]->quantval[i]);
  }
  jpeg_start_decompress(cinfo);
  out->width = cinfo->output_width;
  out->height = cinfo->output_height;
  out->components = cinfo->output_components;
  const size_t stride = size_t{out->width} * out->components;
  out->pixels.resize(stride * out->height);
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = out->pixels.data() + stride * cinfo->output_scanline;
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

ByteVector EncodePng(const PngPicture& picture) {
  ByteVector out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendToVector, nullptr);
  std::vector<png_bytep> rows;
  for (const ByteVector& row : picture.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  const bool ok = WritePng(png, info, picture, rows.data());
  png_destroy_write_struct(&png, &info);
  if (!ok) return {};
  if (picture.raw_srgb) {
    // Length 1, type, rendering intent 0, CRC over type and data; placed right after IHDR.
    ByteVector chunk = {0, 0, 0, 1, 's', 'R', 'G', 'B', 0};
    const uLong crc = crc32(0, chunk.data() + 4, 5);
    for (int shift = 24; shift >= 0; shift -= 8)
      chunk.push_back(static_cast<uint8_t>(crc >> shift));
    out.insert(out.begin() + 33, chunk.begin(), chunk.end());
  }
  return out;
}

DecodedJpeg DecodeJpeg(const ByteVector& bytes) {
  DecodedJpeg out;
  JpegReader reader;
  reader.cinfo.err = codecs::UseJpegErrorJump(&reader.error);
  jpeg_create_decompress(&reader.cinfo);
  out.ok = ReadJpeg(&reader, bytes, &out);
  jpeg_destroy_decompress(&reader.cinfo);
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) out.baseline_sof = true;
  }
  return out;
}

ByteVector ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteVector(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const ByteVector& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-qr-XXXXXX").string();
  path_ = mkdtemp(pattern.data());
}

ScratchFolder::~ScratchFolder() { std::filesystem::remove_all(path_); }

size_t ScratchFolder::FileCount() const {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                           std::filesystem::directory_iterator()));
}

}  // namespace kestrune::testing
