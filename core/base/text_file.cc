/*
 * Gathers text in memory, hands it to a C stream in large pieces and remembers the first failure
 * until Close reports it. A replacing file is written under the temporary name that
 * CreateOutputFile gives, if any, and Close renames it only when all went well. A new file is
 * written in place and removed on failure. Text written while no stream is open is dropped, so a
 * successful Start or an Adopt comes first.
 */
#include "core/base/text_file.h"

#include <utility>

#include "core/base/platform.h"

namespace zs {

namespace {

constexpr size_t kDrainAt = size_t{64} << 10;

}  // namespace

TextFile::~TextFile() { Discard(); }

bool TextFile::Start(const std::string& path, Kind kind) {
  // Finishes a file still open while path_, kind_ and temporary_ still describe it.
  Close();
  failed_ = false;
  error_ = FileError();
  kind_ = kind;
  path_ = path;
  // Room for what gathers before it is handed on, taken once instead of growing by doubling
  // on each of thousands of pages.
  pending_.reserve(kDrainAt + kDrainAt / 4);
  temporary_.clear();
  if (kind == Kind::kNew) {
    const FileResult<std::FILE*> created = CreateNewOutputFile(path);
    if (!created.ok()) error_ = created.error();
    file_ = created.ok() ? created.value() : nullptr;
  } else {
    FileResult<OutputFile> created = CreateOutputFile(path);
    if (!created.ok()) error_ = created.error();
    file_ = created.ok() ? created.value().file : nullptr;
    if (created.ok()) temporary_ = std::move(created.value().temporary);
  }
  return file_ != nullptr;
}

bool TextFile::Create(const std::string& path) { return Start(path, Kind::kReplacing); }

bool TextFile::CreateNew(const std::string& path) { return Start(path, Kind::kNew); }

void TextFile::Fail(FileError error) {
  // The first error is kept, as a failed write can make the flush and close after it fail too.
  if (!failed_) error_ = error;
  failed_ = true;
}

void TextFile::Adopt(std::FILE* file) {
  Close();
  failed_ = false;
  error_ = FileError();
  kind_ = Kind::kAdopted;
  path_.clear();
  temporary_.clear();
  file_ = file;
}

void TextFile::Drain() {
  if (file_ != nullptr && !pending_.empty()) {
    // The stream is unbuffered for created files: what fwrite takes has reached the system.
    if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size())
      Fail(FileError::OfLastCall());
  }
  // Emptied after a failed write as well, so no text is handed on twice; failed_ carries the
  // failure to Close.
  pending_.clear();
}

void TextFile::Flush() {
  Drain();
  if (file_ != nullptr && std::fflush(file_) != 0) Fail(FileError::OfLastCall());
}

void TextFile::Write(std::string_view text) {
  if (file_ == nullptr) return;
  size_t start = 0;
  while (start < text.size()) {
    // "a\nb" gathers as a, CR, LF, b. A CR already before the LF stays, so text with CR LF endings
    // goes through WriteCrLfText.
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
  // With no open stream the answer is true, whatever failed_ holds.
  if (file_ == nullptr) return true;
  Drain();
  if (std::fflush(file_) != 0 || std::ferror(file_)) Fail(FileError::OfLastCall());
  // The close may be where a file system reports that the text did not fit.
  if (std::fclose(file_) != 0) Fail(FileError::OfLastCall());
  file_ = nullptr;
  if (kind_ == Kind::kReplacing && !temporary_.empty()) {
    // A failed write skips the rename, so the old file at path_ stays; a failed rename also ends
    // in removing the temporary.
    if (!failed_) {
      const FileError replaced = ReplaceWithFile(temporary_, path_);
      if (!replaced.ok()) Fail(replaced);
    }
    if (failed_) RemoveFile(temporary_);
  }
  if (kind_ == Kind::kNew && failed_) RemoveFile(path_);
  temporary_.clear();
  return !failed_;
}

void TextFile::Discard() {
  if (file_ == nullptr) return;
  // Dropped first, so gathered text never reaches the stream. An adopted stream is closed too, but
  // no file is removed for it.
  pending_.clear();
  std::fclose(file_);
  file_ = nullptr;
  if (kind_ == Kind::kReplacing && !temporary_.empty()) RemoveFile(temporary_);
  if (kind_ == Kind::kNew) RemoveFile(path_);
  temporary_.clear();
}

}  // namespace zs
