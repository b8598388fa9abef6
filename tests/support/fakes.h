// Stand-ins for what the programs get from outside: a fixed clock, a reporter and a dialog host
// that record what they are told, a database file held in memory, and the dialog program's files.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/dialog_host.h"
#include "core/base/run_reporter.h"
#include "core/passes/dialog_state.h"

namespace zs::testing {

class FixedClock : public Clock {
 public:
  explicit FixedClock(int64_t now) : now_(now) {}
  int64_t Now() const override { return now_; }

 private:
  int64_t now_;
};

// Thrown by RecordingReporter::FatalError.
struct FatalErrorCalled {
  std::string text;
};

class RecordingReporter : public RunReporter {
 public:
  void EchoText(std::string_view text) override { echoed.append(text); }
  [[noreturn]] void FatalError(std::string_view text) override {
    throw FatalErrorCalled{std::string(text)};
  }
  std::string echoed;
};

// Calls, one a line: "caption <text>", "bar <n>", "message <text>|<caption>|<error or warning>".
class RecordingHost : public DialogHost {
 public:
  void SetCaption(std::string_view caption) override;
  void SetBar(int position) override;
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;

  // The calls of one kind, in order, without their "caption " or "message " word.
  std::vector<std::string> Captions() const;
  std::vector<std::string> Messages() const;

  std::vector<std::string> calls;
  std::vector<int> bars;  // every bar position set, in order
};

// Where the reads of a file fail: the read that would deliver byte `at` or a later one (at the
// end of the file too, when `at` is its length) delivers the bytes before it and fails with the
// `cause`, every time the file is read.
struct ReadFault {
  size_t at;
  FileCause cause;
};

class MemoryDatFile : public DatFile {
 public:
  explicit MemoryDatFile(std::string bytes, std::string path = "memory.dat",
                         std::optional<ReadFault> fault = std::nullopt,
                         uint64_t* bytes_read = nullptr, bool opens_again = true)
      : bytes_(std::make_shared<const std::string>(std::move(bytes))),
        path_(std::move(path)),
        fault_(fault),
        bytes_read_(bytes_read),
        opens_again_(opens_again) {}
  const std::string& Path() const override { return path_; }
  uint64_t Length() override { return bytes_->size(); }
  size_t Read(void* buffer, size_t size) override;
  FileCause ReadFailure() const override { return failure_; }
  void SeekToStart() override {
    offset_ = 0;
    failure_ = FileCause::kNone;
  }
  // Shares the bytes, the fault and the count of bytes read; nullptr unless opens_again.
  std::unique_ptr<DatFile> OpenAgainAt(uint64_t offset) override;

 private:
  std::shared_ptr<const std::string> bytes_;
  std::string path_;
  std::optional<ReadFault> fault_;
  uint64_t* bytes_read_;  // added to atomically: two handles may read at once
  bool opens_again_;
  size_t offset_ = 0;
  FileCause failure_ = FileCause::kNone;
};

// Database files come from `dat_files` (any other path is not found), their reads failing where
// `read_faults` says; text files are created for real, relative to the current directory, and
// are access denied when their path is in `refused` or creating them fails.
class MemoryDialogFiles : public DialogFiles {
 public:
  FileResult<std::unique_ptr<DatFile>> OpenForReading(const std::string& path) override;
  FileError CreateText(const std::string& path, TextFile& file) override;

  std::map<std::string, std::string> dat_files;  // path -> bytes
  std::map<std::string, ReadFault> read_faults;  // path -> where its reads fail
  std::set<std::string> refused;
  int opened = 0;  // calls of OpenForReading, whether the file was found or not
  std::map<std::string, uint64_t> bytes_read;  // path -> bytes delivered by every opening
  // Whether an opened file gives another handle on itself (DatFile::OpenAgainAt).
  bool files_open_again = true;
};

}  // namespace zs::testing
