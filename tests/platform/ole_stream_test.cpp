// The IStream over a global memory block: reading and seeking, growth of movable blocks, the
// bound of fixed ones, who frees the block, clones and copies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/ole.h"

namespace {

// The block is exactly as long as the text, which the tests of bounds and end positions rely on.
// The caller must free it or give it to a stream created with TRUE.
HGLOBAL FixedBlock(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

std::string BlockBytes(HGLOBAL block) {
  SIZE_T size = GlobalSize(block);
  // Locking an empty movable block gives null, from which no string can be built. A stale handle
  // also has size 0 and so reads as empty.
  if (size == 0) return "";
  std::string bytes(static_cast<const char*>(GlobalLock(block)), size);
  GlobalUnlock(block);
  return bytes;
}

// Expects S_OK even when fewer bytes than asked for are left, and cuts the string to the number
// actually read.
std::string ReadString(IStream* stream, ULONG count) {
  std::string bytes(count, '\0');
  ULONG read = 0;
  EXPECT_EQ(stream->Read(bytes.data(), count, &read), S_OK);
  bytes.resize(read);
  return bytes;
}

// Returns the position after the move, so a move of 0 from STREAM_SEEK_CUR only asks where the
// stream is.
uint64_t SeekTo(IStream* stream, int64_t move, DWORD origin) {
  LARGE_INTEGER distance;
  distance.QuadPart = move;
  ULARGE_INTEGER position{};
  EXPECT_EQ(stream->Seek(distance, origin, &position), S_OK);
  return position.QuadPart;
}

uint64_t StreamSize(IStream* stream) {
  STATSTG stat;
  // STATFLAG_NONAME leaves out the name, which the caller would otherwise have to free.
  EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STREAM));
  return stat.cbSize.QuadPart;
}

TEST(HGlobalStream, ReadsAndSeeksOverAFixedBlock) {
  HGLOBAL block = FixedBlock("hello, world");
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
  EXPECT_EQ(StreamSize(stream), 12u);
  EXPECT_EQ(ReadString(stream, 5), "hello");
  // The read left the position at 5, and 2 more skips the comma and the space.
  EXPECT_EQ(SeekTo(stream, 2, STREAM_SEEK_CUR), 7u);
  // Only 5 of the 100 bytes are left; a short read is a success.
  EXPECT_EQ(ReadString(stream, 100), "world");
  EXPECT_EQ(ReadString(stream, 100), "");  // at the end: nothing, and no error
  // The offset counts from the size: 12 - 5 = 7.
  EXPECT_EQ(SeekTo(stream, -5, STREAM_SEEK_END), 7u);
  EXPECT_EQ(ReadString(stream, 3), "wor");
  EXPECT_EQ(SeekTo(stream, 0, STREAM_SEEK_SET), 0u);

  LARGE_INTEGER before_start;
  before_start.QuadPart = -1;
  EXPECT_EQ(stream->Seek(before_start, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
  // 7 is not one of the three seek origins. Both refused moves must leave the position at 0, as
  // the next read confirms.
  EXPECT_EQ(stream->Seek(before_start, 7, nullptr), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(ReadString(stream, 5), "hello");

  // Release returns the references left, so 0 means the stream is gone; created with FALSE, it
  // leaves the block to the test.
  EXPECT_EQ(stream->Release(), 0u);
  EXPECT_EQ(BlockBytes(block), "hello, world");
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(HGlobalStream, AFixedBlockBoundsWrites) {
  HGLOBAL block = FixedBlock("abcdef");
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
  // The odd start value shows that the call sets the count itself.
  ULONG written = 99;
  EXPECT_EQ(stream->Write("XY", 2, &written), S_OK);
  EXPECT_EQ(written, 2u);
  // Past the end of a fixed block: nothing is written, the block keeps its size and bytes.
  SeekTo(stream, 5, STREAM_SEEK_SET);
  // From position 5 of 6 one byte would still fit, but the write is refused whole rather than cut
  // short.
  EXPECT_EQ(stream->Write("123", 3, &written), STG_E_MEDIUMFULL);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(BlockBytes(block), "XYcdef");
  ULARGE_INTEGER bigger;
  bigger.QuadPart = 100;
  EXPECT_EQ(stream->SetSize(bigger), STG_E_MEDIUMFULL);
  EXPECT_EQ(GlobalSize(block), 6u);
  stream->Release();
  GlobalFree(block);
}

TEST(HGlobalStream, WritesGrowAMovableBlock) {
  IStream* stream = nullptr;
  // With no block given, the stream makes its own, and TRUE ties that block's life to the stream.
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  EXPECT_EQ(StreamSize(stream), 0u);
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    std::string piece = "piece " + std::to_string(i) + ";";
    ULONG written = 0;
    ASSERT_EQ(stream->Write(piece.data(), static_cast<ULONG>(piece.size()), &written), S_OK);
    ASSERT_EQ(written, piece.size());
    expected += piece;
  }
  // Writing past the end leaves zeros in the gap.
  SeekTo(stream, 3, STREAM_SEEK_END);
  // The position is 3 past the end, so one byte grows the block by 4. The count of bytes written
  // may be null.
  ASSERT_EQ(stream->Write("!", 1, nullptr), S_OK);
  expected += std::string(3, '\0') + "!";

  HGLOBAL block = nullptr;
  // The handle still belongs to the stream, so the test reads through it but does not free it.
  ASSERT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
  // The block is exactly as large as the data, with no spare room showing in its size.
  EXPECT_EQ(GlobalSize(block), expected.size());
  EXPECT_EQ(BlockBytes(block), expected);
  EXPECT_EQ(StreamSize(stream), expected.size());

  ULARGE_INTEGER smaller;
  smaller.QuadPart = 5;
  // Shrinking keeps the first 5 bytes, the start of "piece 0;".
  EXPECT_EQ(stream->SetSize(smaller), S_OK);
  EXPECT_EQ(BlockBytes(block), "piece");
  stream->Release();
}

TEST(HGlobalStream, DeleteOnReleaseFreesTheBlockWithTheLastReference) {
  // An empty movable block has no memory yet, so the first write must allocate it under the same
  // handle.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
  ASSERT_EQ(stream->Write("data", 4, nullptr), S_OK);
  IStream* clone = nullptr;
  ASSERT_EQ(stream->Clone(&clone), S_OK);
  // The clone shares the block and starts at the same position, with its own from then on.
  EXPECT_EQ(SeekTo(clone, 0, STREAM_SEEK_CUR), 4u);
  SeekTo(clone, 0, STREAM_SEEK_SET);
  EXPECT_EQ(ReadString(clone, 4), "data");

  // The count reaches 0 although the clone lives on: each stream counts its own references, while
  // the block is kept until both are gone.
  EXPECT_EQ(stream->Release(), 0u);
  EXPECT_EQ(GlobalSize(block), 4u);  // the clone still uses it
  EXPECT_EQ(clone->Release(), 0u);
  SetLastError(0);
  // Size 0 alone could mean an empty block; the invalid handle error shows it was freed.
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(HGlobalStream, WithoutDeleteOnReleaseTheBlockOutlivesTheStream) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
  ASSERT_EQ(stream->Write("kept", 4, nullptr), S_OK);
  EXPECT_EQ(stream->Release(), 0u);
  EXPECT_EQ(BlockBytes(block), "kept");
  EXPECT_EQ(GlobalFree(block), nullptr);
}

// The owner of a block may free it while a stream over it lives on: the stream then fails
// instead of touching freed memory.
TEST(HGlobalStream, ABlockFreedUnderTheStreamIsReportedNotRead) {
  HGLOBAL block = FixedBlock("bytes");
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
  ASSERT_EQ(GlobalFree(block), nullptr);
  char buffer[8];
  // Starts non-zero to show that a failed read reports 0 bytes.
  ULONG read = 9;
  EXPECT_EQ(stream->Read(buffer, sizeof(buffer), &read), STG_E_INVALIDHANDLE);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_INVALIDHANDLE);
  STATSTG stat;
  EXPECT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), STG_E_INVALIDHANDLE);
  stream->Release();
}

TEST(HGlobalStream, CopiesIntoAnotherStream) {
  HGLOBAL source_block = FixedBlock("0123456789");
  IStream* source = nullptr;
  IStream* target = nullptr;
  // TRUE hands the source block to the stream, so releasing the stream frees it.
  ASSERT_EQ(CreateStreamOnHGlobal(source_block, TRUE, &source), S_OK);
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &target), S_OK);
  SeekTo(source, 2, STREAM_SEEK_SET);
  ULARGE_INTEGER count, read, written;
  // From position 2 only 8 of the 10 bytes remain, so asking for 100 copies 8 and still succeeds.
  count.QuadPart = 100;
  ASSERT_EQ(source->CopyTo(target, count, &read, &written), S_OK);
  EXPECT_EQ(read.QuadPart, 8u);
  EXPECT_EQ(written.QuadPart, 8u);
  HGLOBAL target_block = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(target, &target_block), S_OK);
  // Reads the block directly, as this does not depend on where the copy left the target's
  // position.
  EXPECT_EQ(BlockBytes(target_block), "23456789");
  source->Release();
  target->Release();
}

TEST(HGlobalStream, AnswersForItsInterfacesOnly) {
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  for (const IID* iid : {&IID_IUnknown, &IID_ISequentialStream, &IID_IStream}) {
    void* same = nullptr;
    ASSERT_EQ(stream->QueryInterface(*iid, &same), S_OK);
    EXPECT_EQ(same, static_cast<void*>(stream));
    // A successful QueryInterface adds a reference, which must be given back for the final Release
    // to return 0.
    static_cast<IUnknown*>(same)->Release();
  }
  // Pointing at itself makes the variable non-null, so the check below proves that a refusal
  // clears it.
  void* other = &other;
  EXPECT_EQ(stream->QueryInterface(GUID_NULL, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(stream->LockRegion({}, {}, 0), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream->Release(), 0u);

  EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, nullptr), E_INVALIDARG);
  HGLOBAL freed = GlobalAlloc(GMEM_FIXED, 4);
  GlobalFree(freed);
  EXPECT_EQ(CreateStreamOnHGlobal(freed, FALSE, &stream), E_INVALIDARG);
  // The variable still held the pointer to the released stream, so a refused creation must
  // overwrite it with null.
  EXPECT_EQ(stream, nullptr);
}

}  // namespace
