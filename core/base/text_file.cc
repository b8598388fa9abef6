#include "core/base/text_file.h"

#include <filesystem>
#include <system_error>

#include "core/base/platform.h"

namespace zs {

TextFile::~TextFile() { Close(); }

bool TextFile::Create(const std::string& path) {
  Close();
  failed_ = false;
  file_ = CreateOutputFile(path);
  return file_ != nullptr;
}

void TextFile::Adopt(std::FILE* file) {
  Close();
  failed_ = false;
  file_ = file;
}

void TextFile::Flush() {
  if (file_ != nullptr && std::fflush(file_) != 0) failed_ = true;
}

void TextFile::Write(std::string_view text) {
  if (file_ == nullptr) return;
  size_t start = 0;
  while (start < text.size()) {
    const size_t lf = text.find('\n', start);
    const size_t stop = lf == std::string_view::npos ? text.size() : lf;
    if (stop > start && std::fwrite(text.data() + start, 1, stop - start, file_) != stop - start)
      failed_ = true;
    if (lf == std::string_view::npos) break;
    if (std::fwrite("\r\n", 1, 2, file_) != 2) failed_ = true;
    start = lf + 1;
  }
}

bool TextFile::Close() {
  if (file_ == nullptr) return true;
  if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

bool IsDirectoryPath(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

}  // namespace zs
