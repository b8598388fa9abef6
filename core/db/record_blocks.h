// Both programs' database readers take records from this: Next(size) hands out the next `size`
// bytes of a fixed-capacity block, first, when fewer are left, moving the unconsumed tail to the
// front and reading until the block is full or a read returns 0, and gives nullptr when `size`
// bytes are still not there (the source ended inside a record, or `size` exceeds the capacity).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>

namespace zs {

class RecordBlocks {
 public:
  // Reads up to `size` bytes into `buffer` and returns how many came; 0 means the source ended.
  using ReadFn = std::function<size_t(void* buffer, size_t size)>;

  // Where a refill starts reading: a multiple of this from the block's start, which is aligned
  // to it too. The kernel copies a file into memory several times slower when the destination
  // sits a few bytes past such a boundary than when it starts on one.
  static constexpr size_t kReadAlignment = 64;

  // The block is left as it comes: every byte handed out was read into it first, and clearing
  // a large block would cost a write to each of its pages before any read. It has room for
  // the tail of a record before the aligned start of a read, beyond `capacity`.
  RecordBlocks(size_t capacity, ReadFn read)
      : read_(std::move(read)),
        room_(RoomFor(capacity)),
        block_(new (std::align_val_t{kReadAlignment}) uint8_t[room_]) {}

  // Forgets what the block holds, for reading the source again from where it now is.
  void Restart() { begin_ = end_ = 0; }

  // The bytes stay valid until the next call.
  const uint8_t* Next(size_t size) {
    if (end_ - begin_ < size && !Refill(size)) return nullptr;
    const uint8_t* bytes = block_.get() + begin_;
    begin_ += size;
    return bytes;
  }
  // As Next, for as many whole records of `size` bytes as the block holds, at most `most`: the
  // first record's bytes and the count, 0 when not one whole record is there.
  std::pair<const uint8_t*, size_t> NextRun(size_t size, size_t most) {
    if (end_ - begin_ < size && !Refill(size)) return {nullptr, 0};
    const size_t count = std::min((end_ - begin_) / size, most);
    const uint8_t* bytes = block_.get() + begin_;
    begin_ += count * size;
    return {bytes, count};
  }

 private:
  struct AlignedDelete {
    void operator()(uint8_t* block) const {
      ::operator delete[](block, std::align_val_t{kReadAlignment});
    }
  };

  // A multiple of kReadAlignment, so that a tail of any length fits before an aligned start.
  static size_t RoomFor(size_t capacity) {
    return (capacity + kReadAlignment - 1) / kReadAlignment * kReadAlignment + kReadAlignment;
  }

  bool Refill(size_t size);

  ReadFn read_;
  size_t room_;
  std::unique_ptr<uint8_t[], AlignedDelete> block_;
  size_t begin_ = 0;  // first unconsumed byte in block_
  size_t end_ = 0;    // one past the last byte read into block_
};

}  // namespace zs
