// What the dialog program's passes share during one extraction: its settings, the loaded tables,
// the one ranked list, the progress window and message boxes, and how database files are opened.
#pragma once

#include "core/base/clock.h"
#include "core/base/dialog_files.h"
#include "core/base/dialog_host.h"
#include "core/base/extract_settings.h"
#include "core/db/id_table.h"
#include "core/db/records.h"
#include "core/stats/top_list.h"

namespace zs {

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
