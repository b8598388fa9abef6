#include "core/base/text_file.h"

#include <cerrno>

#include "core/base/platform.h"

namespace zs {

TextFile::~TextFile() { Close(); }

bool TextFile::Create(const std::string& path) {
  Close();
  failed_ = false;
  error_ = 0;
  file_ = CreateOutputFile(path);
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
}

void TextFile::Flush() {
  if (file_ != nullptr && std::fflush(file_) != 0) Fail();
}

void TextFile::Write(std::string_view text) {
  if (file_ == nullptr) return;
  size_t start = 0;
  while (start < text.size()) {
    const size_t lf = text.find('\n', start);
    const size_t stop = lf == std::string_view::npos ? text.size() : lf;
    if (stop > start && std::fwrite(text.data() + start, 1, stop - start, file_) != stop - start)
      Fail();
    if (lf == std::string_view::npos) break;
    if (std::fwrite("\r\n", 1, 2, file_) != 2) Fail();
    start = lf + 1;
  }
}

bool TextFile::Close() {
  if (file_ == nullptr) return true;
  if (std::fflush(file_) != 0 || std::ferror(file_)) Fail();
  if (std::fclose(file_) != 0) Fail();
  file_ = nullptr;
  return !failed_;
}

}  // namespace zs
