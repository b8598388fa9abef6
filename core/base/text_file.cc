#include "core/base/text_file.h"

#include <cerrno>

#include "core/base/platform.h"

namespace zs {

namespace {

constexpr size_t kDrainAt = size_t{64} << 10;

}  // namespace

TextFile::~TextFile() { Discard(); }

bool TextFile::Start(const std::string& path, Kind kind) {
  Close();
  failed_ = false;
  error_ = 0;
  kind_ = kind;
  path_ = path;
  // Room for what gathers before it is handed on, taken once instead of growing by doubling
  // on each of thousands of pages.
  pending_.reserve(kDrainAt + kDrainAt / 4);
  file_ = kind == Kind::kNew ? CreateNewOutputFile(path) : CreateOutputFile(path, temporary_);
  if (file_ == nullptr) error_ = errno;
  return file_ != nullptr;
}

bool TextFile::Create(const std::string& path) { return Start(path, Kind::kReplacing); }

bool TextFile::CreateNew(const std::string& path) { return Start(path, Kind::kNew); }

void TextFile::Fail() {
  if (!failed_) error_ = errno;
  failed_ = true;
}

void TextFile::Adopt(std::FILE* file) {
  Close();
  failed_ = false;
  error_ = 0;
  kind_ = Kind::kAdopted;
  path_.clear();
  temporary_.clear();
  file_ = file;
}

void TextFile::Drain() {
  if (file_ != nullptr && !pending_.empty()) {
    // The stream is unbuffered for created files: what fwrite takes has reached the system.
    if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size()) Fail();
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
  // The close may be where a file system reports that the text did not fit.
  if (std::fclose(file_) != 0) Fail();
  file_ = nullptr;
  if (kind_ == Kind::kReplacing && !temporary_.empty()) {
    if (!failed_ && !ReplaceWithFile(temporary_, path_)) Fail();
    if (failed_) RemoveFile(temporary_);
  }
  if (kind_ == Kind::kNew && failed_) RemoveFile(path_);
  temporary_.clear();
  return !failed_;
}

void TextFile::Discard() {
  if (file_ == nullptr) return;
  pending_.clear();
  std::fclose(file_);
  file_ = nullptr;
  if (kind_ == Kind::kReplacing && !temporary_.empty()) RemoveFile(temporary_);
  if (kind_ == Kind::kNew) RemoveFile(path_);
  temporary_.clear();
}

}  // namespace zs
