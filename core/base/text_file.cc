#include "core/base/text_file.h"

#include <cerrno>

#include "core/base/platform.h"

namespace zs {

namespace {

constexpr size_t kDrainAt = size_t{64} << 10;

}  // namespace

TextFile::~TextFile() { Close(); }

bool TextFile::Create(const std::string& path) {
  Close();
  failed_ = false;
  error_ = 0;
  written_ = 0;
  // Room for what gathers before it is handed on, taken once instead of growing by doubling
  // on each of thousands of pages.
  pending_.reserve(kDrainAt + kDrainAt / 4);
  file_ = CreateOutputFile(path, prior_size_);
  if (file_ == nullptr) error_ = errno;
  return file_ != nullptr;
}

void TextFile::Fail() {
  if (!failed_) error_ = errno;
  failed_ = true;
}

void TextFile::Adopt(std::FILE* file) {
  Close();
  failed_ = false;
  error_ = 0;
  file_ = file;
  prior_size_ = -1;
  written_ = 0;
}

void TextFile::Drain() {
  if (file_ != nullptr && !pending_.empty()) {
    // The stream is unbuffered for created files: what fwrite takes has reached the system.
    const size_t taken = std::fwrite(pending_.data(), 1, pending_.size(), file_);
    written_ += static_cast<int64_t>(taken);
    if (taken != pending_.size()) Fail();
  }
  pending_.clear();
}

void TextFile::Flush() {
  Drain();
  if (file_ != nullptr && std::fflush(file_) != 0) Fail();
}

void TextFile::Write(std::string_view text) {
  if (file_ == nullptr) return;
  size_t start = 0;
  while (start < text.size()) {
    const size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      pending_.append(text.substr(start));
      break;
    }
    pending_.append(text.substr(start, lf - start));
    pending_.append("\r\n");
    start = lf + 1;
  }
  if (pending_.size() >= kDrainAt) Drain();
}

void TextFile::WriteCrLfText(std::string_view text) {
  if (file_ == nullptr) return;
  pending_.append(text);
  if (pending_.size() >= kDrainAt) Drain();
}

bool TextFile::Close() {
  if (file_ == nullptr) return true;
  Drain();
  if (std::fflush(file_) != 0 || std::ferror(file_)) Fail();
  if (prior_size_ > written_ && !CutFileAt(file_, written_)) Fail();
  if (std::fclose(file_) != 0) Fail();
  file_ = nullptr;
  return !failed_;
}

}  // namespace zs
