/*
 * Records host calls as text lines and serves database files from memory, with read failures at
 * chosen bytes. Files opened through the same object add to one byte count per path, while each
 * handle keeps its own offset and failure.
 */
#include "tests/support/fakes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace zs::testing {

void RecordingHost::SetCaption(std::string_view caption) {
  calls.push_back("caption " + std::string(caption));
}

void RecordingHost::SetBar(int position) {
  // Kept twice: as text for its order among the other calls, and as a number in `bars`.
  calls.push_back("bar " + std::to_string(position));
  bars.push_back(position);
}

void RecordingHost::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
  calls.push_back("message " + std::string(text) + "|" + std::string(caption) + "|" +
                  (icon == MessageIcon::kError ? "error" : "warning"));
}

std::vector<std::string> RecordingHost::Captions() const {
  std::vector<std::string> captions;
  for (const std::string& call : calls)
    if (call.starts_with("caption ")) captions.push_back(call.substr(8));
  return captions;
}

std::vector<std::string> RecordingHost::Messages() const {
  std::vector<std::string> messages;
  for (const std::string& call : calls)
    if (call.starts_with("message ")) messages.push_back(call.substr(8));
  return messages;
}

size_t MemoryDatFile::Read(void* buffer, size_t size) {
  // A failure sticks: later reads give nothing until SeekToStart clears it.
  if (failure_ != FileCause::kNone || size == 0) return 0;
  // The inner min keeps the unsigned subtraction from wrapping when a handle was opened past the
  // end.
  size_t n = std::min(size, bytes_->size() - std::min(offset_, bytes_->size()));
  // With a fault at 6, a read of 4 from offset 4 delivers 2 bytes and fails at once, while a read
  // of 2 ends just before the fault and succeeds.
  if (fault_ && offset_ + size > fault_->at) {
    n = std::min(n, fault_->at > offset_ ? fault_->at - offset_ : 0);
    failure_ = fault_->cause;
  }
  std::memcpy(buffer, bytes_->data() + offset_, n);
  offset_ += n;
  if (bytes_read_ != nullptr) std::atomic_ref<uint64_t>(*bytes_read_) += n;
  return n;
}

std::unique_ptr<DatFile> MemoryDatFile::OpenAgainAt(uint64_t offset) {
  if (!opens_again_) return nullptr;
  // The copy carries over this handle's offset and failure, so both are set anew.
  auto again = std::make_unique<MemoryDatFile>(*this);
  again->offset_ = static_cast<size_t>(offset);
  again->failure_ = FileCause::kNone;
  return again;
}

FileResult<std::unique_ptr<DatFile>> MemoryDialogFiles::OpenForReading(const std::string& path) {
  ++opened;
  const auto it = dat_files.find(path);
  if (it == dat_files.end()) return FileError(FileCause::kNotFound, ENOENT);
  const auto fault = read_faults.find(path);
  // The file gets its own copy of the bytes but a pointer to the count; map entries stay put when
  // others are added, so the pointer holds while the entry exists.
  return std::unique_ptr<DatFile>(std::make_unique<MemoryDatFile>(
      it->second, path,
      fault == read_faults.end() ? std::nullopt : std::optional<ReadFault>(fault->second),
      &bytes_read[path], files_open_again));
}

FileError MemoryDialogFiles::CreateText(const std::string& path, TextFile& file) {
  // A refused path never reaches Create, so nothing is made on disk for it.
  if (refused.count(path) != 0 || !file.Create(path))
    return FileError(FileCause::kAccessDenied, EACCES);
  return FileError();
}

}  // namespace zs::testing
