// What the dialog program's passes share during one extraction: its settings, the loaded tables,
// the one ranked list, the progress window and message boxes, and how database files are opened.
#pragma once

#include <memory>
#include <string>

#include "core/base/clock.h"
#include "core/base/dialog_host.h"
#include "core/base/extract_settings.h"
#include "core/base/text_file.h"
#include "core/db/id_table.h"
#include "core/db/records.h"
#include "core/stats/top_list.h"

namespace zs {

// How the dialog program opens files whose failure it explains. On failure a call returns
// null or false and sets `cause` to the cause number of the file exception (2 not found, 3 bad
// path, 4 too many open files, 5 access denied, 6 invalid handle, 11 sharing violation, 13 disk
// full, 1 anything else).
class DialogFiles {
 public:
  virtual ~DialogFiles() = default;
  virtual std::unique_ptr<DatFile> OpenForReading(const std::string& path, unsigned& cause) = 0;
  // Creates the text file, or empties it.
  virtual bool CreateText(const std::string& path, TextFile& file, unsigned& cause) = 0;
};

// Each opens the file or shows why it cannot be opened (caption "Error", warning icon).
std::unique_ptr<DatFile> OpenFileOrWarn(DialogFiles& files, const std::string& path,
                                        DialogHost& host);
bool OpenFileOrWarn(DialogFiles& files, const std::string& path, TextFile& file,
                    DialogHost& host);

// The message for a failed open of `name` with the file exception's cause.
std::string OpenFailureMessage(unsigned cause, const std::string& name);

// The dialog's own fields of the usage period: "Last" LastDays days, or "Since" a date.
struct DialogPeriod {
  bool UseSinceDate = false;
  int SinceMonth = 0;  // 0 for January
  int SinceDay = 1;
  int SinceYear = 1970;
};

struct DialogState {
  DialogState(DialogHost& dialog_host, const Clock& dialog_clock, DialogFiles& dialog_files)
      : host(dialog_host), clock(dialog_clock), files(dialog_files) {}

  DialogHost& host;
  const Clock& clock;
  DialogFiles& files;
  ExtractSettings settings;
  DialogPeriod period;
  IdTable<PilotRecord> Pilots{SizeRule::kLargestIdPlusOne};
  IdTable<SquadRecord> Squads{SizeRule::kLargestIdPlusOne};
  TopList top_list;
};

}  // namespace zs
