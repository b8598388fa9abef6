/*
 * Feeds a file's bytes to the record readers through a RecordBlocks whose callback calls fread on
 * file_. Open, Rewind and Seek move the file position first and then call StartBlocks, which
 * discards buffered bytes and clears the end state. Close drops the block, after which Next finds
 * nothing to read until another Open succeeds.
 */
#include "core/db/record_stream.h"

#include <cstdint>

#include "core/base/platform.h"

namespace zs {

RecordStream::~RecordStream() { Close(); }

bool RecordStream::Open(const std::string& path) {
  Close();
  error_ = FileError();
  const FileResult<InputFile, InputFailure> opened = OpenInputFile(path);
  if (!opened.ok()) {
    error_ = opened.error().error;
    return false;
  }
  file_ = opened.value().file;
  std::setvbuf(file_, nullptr, _IONBF, 0);  // the stream has its own block
  StartBlocks();
  return true;
}

bool RecordStream::Rewind() {
  if (file_ == nullptr || std::fseek(file_, 0, SEEK_SET) != 0) return false;
  StartBlocks();
  return true;
}

bool RecordStream::Seek(uint64_t offset) {
  // Checked before the cast: an offset above INT64_MAX would become negative as int64_t.
  if (file_ == nullptr || offset > static_cast<uint64_t>(INT64_MAX) ||
      !SeekInputFile(file_, static_cast<int64_t>(offset)).ok())
    return false;
  StartBlocks();
  return true;
}

void RecordStream::StartBlocks() {
  read_error_ = false;
  at_end_ = false;
  // A stream read again keeps its block: a new one would fault its pages in anew.
  if (blocks_) {
    blocks_->Restart();
    return;
  }
  blocks_.emplace(kBlockSize, [this](void* buffer, size_t size) {
    const size_t got = std::fread(buffer, 1, size, file_);
    // A short count at the end of the file is normal; ferror singles out a failed read.
    if (got < size && std::ferror(file_)) {
      read_error_ = true;
      error_ = FileError::OfLastCall();
    }
    return got;
  });
}

void RecordStream::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  blocks_.reset();
}

RecordStream& ReadScoreRecord(RecordStream& in, ScoreRecord& record) {
  if (const uint8_t* bytes = in.Next(kScoreRecordSize)) record = DecodeScoreRecord(bytes);
  return in;
}

}  // namespace zs
