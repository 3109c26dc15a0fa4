// JPEG reading and scratch files for the conversion tests; the setjmp in a function of its own.
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "codecs/jpeg_error.h"
#include "picture_fixtures.h"

namespace qr::testing {
namespace {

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

}  // namespace qr::testing
