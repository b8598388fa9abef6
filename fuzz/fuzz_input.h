// Taking typed pieces out of a fuzzer's input, so that one input can describe several files or a
// sequence of operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zs::fuzz {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ == size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t Number() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
    return value;
  }
  // A piece whose length the next two bytes give (cut at the end of the input).
  std::string Piece() {
    size_t length = size_t{Byte()} << 8 | Byte();
    if (length > size_ - at_) length = size_ - at_;
    std::string piece(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return piece;
  }
  std::string Rest() {
    std::string rest(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
    at_ = size_;
    return rest;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace zs::fuzz
