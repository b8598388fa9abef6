#include "core/db/record_stream.h"

#include <cstring>

#include "core/base/platform.h"

namespace zs {

RecordStream::~RecordStream() { Close(); }

bool RecordStream::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) return false;
  if (OpenFileIsDirectory(file_)) {
    Close();
    return false;
  }
  std::setvbuf(file_, nullptr, _IONBF, 0);  // the stream has its own block
  block_.resize(kBlockSize);
  begin_ = end_ = 0;
  at_end_ = false;
  return true;
}

void RecordStream::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  block_.clear();
  block_.shrink_to_fit();
}

bool RecordStream::Refill() {
  // Keep the unread tail, which is shorter than one record, in front of the new bytes.
  const size_t left = end_ - begin_;
  std::memmove(block_.data(), block_.data() + begin_, left);
  begin_ = 0;
  end_ = left;
  while (end_ < block_.size()) {
    const size_t got = std::fread(block_.data() + end_, 1, block_.size() - end_, file_);
    if (got == 0) break;
    end_ += got;
  }
  return end_ > left;
}

const uint8_t* RecordStream::Next(size_t size) {
  if (file_ == nullptr || at_end_) {
    at_end_ = true;
    return nullptr;
  }
  if (end_ - begin_ < size && (!Refill() || end_ - begin_ < size)) {
    at_end_ = true;
    return nullptr;
  }
  const uint8_t* bytes = block_.data() + begin_;
  begin_ += size;
  return bytes;
}

RecordStream& ReadPilotRecord(RecordStream& in, PilotRecord& record) {
  if (const uint8_t* bytes = in.Next(kPilotRecordSize)) record = DecodePilotRecord(bytes);
  return in;
}

RecordStream& ReadSquadRecord(RecordStream& in, SquadRecord& record) {
  if (const uint8_t* bytes = in.Next(kSquadRecordSize)) record = DecodeSquadRecord(bytes);
  return in;
}

RecordStream& ReadScoreRecord(RecordStream& in, ScoreRecord& record) {
  if (const uint8_t* bytes = in.Next(kScoreRecordSize)) record = DecodeScoreRecord(bytes);
  return in;
}

}  // namespace zs
