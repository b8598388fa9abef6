// An array of plain values that may grow large one value at a time. Once it is large, it grows
// in place (ResizeLargeBlock): the values already in it are neither copied nor written to fresh
// memory again, which is what most of the growing of a vector costs at that size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "core/base/platform.h"

namespace zs {

template <typename T>
class LargeArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  LargeArray() = default;
  LargeArray(const LargeArray& other) { Append(other.data_, other.size_); }
  LargeArray(LargeArray&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  LargeArray& operator=(LargeArray other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }
  ~LargeArray() { Release(data_, capacity_); }

  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }

  // Makes room for `n` values in all; throws std::bad_alloc when memory runs out.
  void reserve(size_t n) {
    if (n <= capacity_) return;
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    const size_t bytes = n * sizeof(T);
    void* block;
    if (IsLarge(capacity_)) {
      block = ResizeLargeBlock(data_, capacity_ * sizeof(T), bytes);
    } else {
      block = bytes < kLargeBlockThreshold ? ::operator new(bytes, std::nothrow)
                                           : AllocateLargeBlock(bytes);
      if (block != nullptr && size_ != 0) std::memcpy(block, data_, size_ * sizeof(T));
      if (block != nullptr) Release(data_, capacity_);
    }
    if (block == nullptr) throw std::bad_alloc();
    data_ = static_cast<T*>(block);
    capacity_ = n;
  }
  void push_back(const T& value) {
    if (size_ == capacity_) reserve(std::max<size_t>(2 * capacity_, 16));
    data_[size_++] = value;
  }
  void Append(const T* values, size_t n) {
    if (n == 0) return;
    reserve(size_ + n);
    std::memcpy(data_ + size_, values, n * sizeof(T));
    size_ += n;
  }
  // Appends the values of `other`, which is left empty: where both are large, joined from the
  // memory both already hold rather than copied into fresh memory.
  void Append(LargeArray&& other) {
    if (other.size_ == 0) {
      other = LargeArray();
      return;
    }
    if (!IsLarge(capacity_) || !IsLarge(other.capacity_) || size_ == 0) {
      if (size_ == 0 && capacity_ <= other.capacity_) {
        *this = std::move(other);
      } else {
        Append(other.data_, other.size_);
        other = LargeArray();
      }
      return;
    }
    size_t joined_bytes = 0;
    void* joined = JoinLargeBlocks(data_, size_ * sizeof(T), capacity_ * sizeof(T), other.data_,
                                   other.size_ * sizeof(T), other.capacity_ * sizeof(T),
                                   joined_bytes);
    if (joined == nullptr) throw std::bad_alloc();
    data_ = static_cast<T*>(joined);
    size_ += other.size_;
    capacity_ = joined_bytes / sizeof(T);
    other.data_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
  }
  // Makes the array `n` values long; the values past the old size are unset until written.
  // Throws std::bad_alloc when memory runs out.
  void ResizeUnset(size_t n) {
    reserve(n);
    size_ = n;
  }
  // Keeps the first `n` values; the room stays.
  void Truncate(size_t n) { size_ = std::min(size_, n); }
  void clear() { size_ = 0; }

 private:
  static bool IsLarge(size_t capacity) { return capacity * sizeof(T) >= kLargeBlockThreshold; }
  static void Release(T* data, size_t capacity) {
    if (data == nullptr) return;
    if (IsLarge(capacity)) {
      FreeLargeBlock(data, capacity * sizeof(T));
    } else {
      ::operator delete(data);
    }
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace zs
