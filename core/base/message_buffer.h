// The one fixed-size text in which the console program composes every message, path and value
// text. It holds at most 255 characters; whatever is composed beyond that is dropped, and
// Truncated() tells that it happened.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zs {

class MessageBuffer {
 public:
  static constexpr size_t kCapacity = 255;

  MessageBuffer& operator<<(std::string_view text);
  MessageBuffer& operator<<(const char* text) { return *this << std::string_view(text); }
  MessageBuffer& operator<<(const std::string& text) { return *this << std::string_view(text); }
  template <std::unsigned_integral T>
  MessageBuffer& operator<<(T value) { return AppendUnsigned(value); }
  template <std::signed_integral T>
  MessageBuffer& operator<<(T value) { return AppendSigned(value); }
  // Fixed-point with Digits() digits after the point and the C library's rounding.
  MessageBuffer& operator<<(double value);

  // Digits after the point for the next doubles; 0 (whole numbers) unless a value needs more.
  void SetDigits(int digits) { digits_ = digits; }
  int Digits() const { return digits_; }

  // The text; kStorage bytes can be read from its start, whatever its length.
  std::string_view Text() const { return std::string_view(text_, size_); }
  static constexpr size_t kStorage = kCapacity + 1;
  bool Truncated() const { return truncated_; }
  // Empties the buffer and restores its number format.
  void Clear();

 private:
  MessageBuffer& AppendUnsigned(uint64_t value);
  MessageBuffer& AppendSigned(int64_t value);
  template <typename Integer>
  MessageBuffer& AppendInteger(Integer value);
  // Room for the longest number composed in place.
  static constexpr size_t kShortText = 32;

  char text_[kStorage] = {};
  size_t size_ = 0;
  int digits_ = 0;
  bool truncated_ = false;
};

}  // namespace zs
