// An IStream over a global memory block (CreateStreamOnHGlobal): the block holds the bytes, the
// stream holds a seek position. Clones share the block and free it with the last release.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/kernel/global_memory.h"
#include "platform/ole/com_object.h"
#include "platform/win32/ole.h"

namespace {

constexpr ULONG kCopyChunk = 64 * 1024;

// The block and who frees it; shared by a stream and its clones.
class SharedBlock {
 public:
  SharedBlock(HGLOBAL block, bool delete_on_release)
      : block_(block), delete_on_release_(delete_on_release) {}
  ~SharedBlock() {
    if (delete_on_release_) GlobalFree(block_);
  }
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;

  HGLOBAL handle() const { return block_; }

 private:
  HGLOBAL block_;
  bool delete_on_release_;
};

class HGlobalStream final
    : public platform::ComObject<IStream, IID_ISequentialStream, IID_IStream> {
 public:
  explicit HGlobalStream(std::shared_ptr<SharedBlock> block, uint64_t position = 0)
      : block_(std::move(block)), position_(position) {}

  HGLOBAL block() const { return block_->handle(); }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead != nullptr) *pcbRead = 0;
    if (pv == nullptr && cb > 0) return STG_E_INVALIDPOINTER;
    std::optional<std::span<uint8_t>> bytes = platform::GlobalBytes(block());
    if (!bytes) return STG_E_INVALIDHANDLE;
    // Reading at or past the end reads nothing and still succeeds.
    ULONG n = 0;
    if (position_ < bytes->size())
      n = static_cast<ULONG>(std::min<uint64_t>(cb, bytes->size() - position_));
    if (n > 0) std::memcpy(pv, bytes->data() + position_, n);
    position_ += n;
    if (pcbRead != nullptr) *pcbRead = n;
    return S_OK;
  }

  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten != nullptr) *pcbWritten = 0;
    if (pv == nullptr && cb > 0) return STG_E_INVALIDPOINTER;
    if (cb == 0) return S_OK;
    uint64_t end = position_ + cb;
    std::optional<std::span<uint8_t>> bytes = platform::GlobalBytes(block());
    if (!bytes) return STG_E_INVALIDHANDLE;
    if (end > bytes->size()) {
      HRESULT grown = Resize(end);
      if (FAILED(grown)) return grown;
      bytes = platform::GlobalBytes(block());
    }
    std::memcpy(bytes->data() + position_, pv, cb);
    position_ = end;
    if (pcbWritten != nullptr) *pcbWritten = cb;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override {
    std::optional<std::span<uint8_t>> bytes = platform::GlobalBytes(block());
    if (!bytes) return STG_E_INVALIDHANDLE;
    int64_t base;
    switch (dwOrigin) {
      case STREAM_SEEK_SET:
        base = 0;
        break;
      case STREAM_SEEK_CUR:
        base = static_cast<int64_t>(position_);
        break;
      case STREAM_SEEK_END:
        base = static_cast<int64_t>(bytes->size());
        break;
      default:
        return STG_E_INVALIDFUNCTION;
    }
    int64_t move = dlibMove.QuadPart;
    // Before the start is an error; past the end is allowed (a later write fills the gap with
    // zeros).
    if ((move < 0 && move < -base) || (move > 0 && move > INT64_MAX - base)) {
      return STG_E_INVALIDFUNCTION;
    }
    position_ = static_cast<uint64_t>(base + move);
    if (plibNewPosition != nullptr) plibNewPosition->QuadPart = position_;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER libNewSize) override {
    if (!platform::GlobalBytes(block())) return STG_E_INVALIDHANDLE;
    return Resize(libNewSize.QuadPart);
  }

  HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                 ULARGE_INTEGER* pcbWritten) override {
    if (pcbRead != nullptr) pcbRead->QuadPart = 0;
    if (pcbWritten != nullptr) pcbWritten->QuadPart = 0;
    if (pstm == nullptr) return STG_E_INVALIDPOINTER;
    // Chunks go through a buffer of their own: the target may be a clone of this stream, and
    // writing to it may move the block.
    std::vector<uint8_t> chunk(std::min<uint64_t>(cb.QuadPart, kCopyChunk));
    uint64_t left = cb.QuadPart;
    while (left > 0) {
      ULONG read = 0;
      HRESULT status =
          Read(chunk.data(), static_cast<ULONG>(std::min<uint64_t>(left, kCopyChunk)), &read);
      if (FAILED(status)) return status;
      if (read == 0) break;
      if (pcbRead != nullptr) pcbRead->QuadPart += read;
      ULONG written = 0;
      status = pstm->Write(chunk.data(), read, &written);
      if (pcbWritten != nullptr) pcbWritten->QuadPart += written;
      if (FAILED(status)) return status;
      left -= read;
    }
    return S_OK;
  }

  // Memory streams have no transactions: there is nothing to commit or to undo.
  HRESULT Commit(DWORD /*grfCommitFlags*/) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }

  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }

  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
    if (pstatstg == nullptr) return STG_E_INVALIDPOINTER;
    if (grfStatFlag != STATFLAG_DEFAULT && grfStatFlag != STATFLAG_NONAME) {
      return STG_E_INVALIDFLAG;
    }
    std::optional<std::span<uint8_t>> bytes = platform::GlobalBytes(block());
    if (!bytes) return STG_E_INVALIDHANDLE;
    *pstatstg = STATSTG{};
    pstatstg->type = STGTY_STREAM;
    pstatstg->cbSize.QuadPart = bytes->size();
    pstatstg->grfMode = STGM_READWRITE;
    return S_OK;
  }

  HRESULT Clone(IStream** ppstm) override {
    if (ppstm == nullptr) return STG_E_INVALIDPOINTER;
    *ppstm = new (std::nothrow) HGlobalStream(block_, position_);
    return *ppstm != nullptr ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // Sets the block's size. Only a movable block may move to find room; a fixed one can change
  // only within the memory it already has.
  HRESULT Resize(uint64_t size) {
    if (size > SIZE_MAX) return STG_E_MEDIUMFULL;
    if (GlobalReAlloc(block(), static_cast<SIZE_T>(size), 0) == nullptr) return STG_E_MEDIUMFULL;
    return S_OK;
  }

  std::shared_ptr<SharedBlock> block_;
  uint64_t position_;
};

}  // namespace

HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
  if (ppstm == nullptr) return E_INVALIDARG;
  *ppstm = nullptr;
  if (hGlobal != nullptr && !platform::GlobalBytes(hGlobal)) return E_INVALIDARG;
  HGLOBAL block = hGlobal != nullptr ? hGlobal : GlobalAlloc(GMEM_MOVEABLE, 0);
  if (block == nullptr) return E_OUTOFMEMORY;
  try {
    auto shared = std::make_shared<SharedBlock>(block, fDeleteOnRelease != FALSE);
    *ppstm = new HGlobalStream(std::move(shared));
    return S_OK;
  } catch (const std::bad_alloc&) {
    if (hGlobal == nullptr) GlobalFree(block);
    return E_OUTOFMEMORY;
  }
}

HRESULT WINAPI GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal) {
  if (phglobal == nullptr) return E_INVALIDARG;
  *phglobal = nullptr;
  auto* stream = dynamic_cast<HGlobalStream*>(pstm);
  if (stream == nullptr) return E_INVALIDARG;
  *phglobal = stream->block();
  return S_OK;
}
