// A binary input file read in large blocks, from which the record readers take one record at a
// time. Once a read finds fewer bytes than it needs, the stream is at its end (AtEnd()), and
// ReadError() tells a failed read from the end of the file.
//
// The file is read with ordinary reads, never mapped: the zone server may truncate or rewrite a
// database while a run reads it, which a read survives and a mapping does not.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>
#include <string>

#include "core/base/file_error.h"
#include "core/db/record_blocks.h"
#include "core/db/records.h"

namespace zs {

class RecordStream {
 public:
  RecordStream() = default;
  ~RecordStream();
  RecordStream(const RecordStream&) = delete;
  RecordStream& operator=(const RecordStream&) = delete;

  // False when the path cannot be opened for reading or is not a regular file.
  bool Open(const std::string& path);
  void Close();
  // Starts reading again from the start of the file; false when the file cannot be rewound.
  bool Rewind();

  // Goes on reading from `offset` bytes after the start; false when the file cannot seek there.
  bool Seek(uint64_t offset);

  // The next `size` bytes (at most kBlockSize), or nullptr, with AtEnd() set, when fewer remain.
  const uint8_t* Next(size_t size) {
    const uint8_t* bytes = blocks_ && !at_end_ ? blocks_->Next(size) : nullptr;
    if (bytes == nullptr) at_end_ = true;
    return bytes;
  }
  // As Next, for up to `most` whole records of `size` bytes at once: the first one's bytes and
  // their count, 0 at the end.
  std::pair<const uint8_t*, size_t> NextRun(size_t size, size_t most) {
    std::pair<const uint8_t*, size_t> run{nullptr, 0};
    if (blocks_ && !at_end_) run = blocks_->NextRun(size, most);
    if (run.second == 0) at_end_ = true;
    return run;
  }
  bool AtEnd() const { return at_end_; }
  // Whether the end came from a failed read rather than the end of the file.
  bool ReadError() const { return read_error_; }
  // The failure of Open or a read.
  const FileError& error() const { return error_; }

  static constexpr size_t kBlockSize = 1 << 20;

 private:
  void StartBlocks();

  std::FILE* file_ = nullptr;
  std::optional<RecordBlocks> blocks_;  // only while the file is open, so that Close frees it
  bool at_end_ = false;
  bool read_error_ = false;
  FileError error_;
};

// Reads one whole score record; on a partial record the stream is AtEnd() and `record`
// unchanged.
RecordStream& ReadScoreRecord(RecordStream& in, ScoreRecord& record);

}  // namespace zs
