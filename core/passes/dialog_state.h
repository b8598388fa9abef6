// What the dialog program's passes share during one extraction: its settings, the loaded tables,
// the one ranked list, the progress window and message boxes, and how database files are opened.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/dialog_files.h"
#include "core/base/dialog_host.h"
#include "core/base/extract_settings.h"
#include "core/db/id_table.h"
#include "core/db/records.h"
#include "core/passes/zone_scores.h"
#include "core/stats/stat_kind.h"
#include "core/stats/top_list.h"
#include "core/stats/usage.h"

namespace zs {

// The dialog's own fields of the usage period: "Last" LastDays days, or "Since" a date.
struct DialogPeriod {
  bool UseSinceDate = false;
  int SinceMonth = 0;  // 0 for January
  int SinceDay = 1;
  int SinceYear = 1970;
};

// What the passes of an extraction ask of the score database.
struct DialogScoreUses {
  std::vector<StatKind> pilot_kinds;  // the pilot lists, in kDialogPilotOrder
  bool squad_sums = false;
  bool usage_sums = false;

  // Whether what `other` asks is asked here too.
  bool Covers(const DialogScoreUses& other) const;
};

// The score database as read once in an extraction for every pass that uses it: what its
// records came to, and what the progress bar and message boxes showed while it was read.
struct DialogScores {
  // A bar position, or a message box when `text` is set.
  struct Shown {
    int bar = 0;
    std::optional<std::string> text;
    std::string caption;
    MessageIcon icon = MessageIcon::kError;
  };

  DialogScoreUses uses;
  std::vector<Shown> shown;
  bool whole = false;          // read to its end
  FileCause read_failure = FileCause::kNone;  // the cause of a failed read
  ScoreIdTally tally{0};       // the score ID's: its pilot lists and squad sums
  ScoreSums usage;             // of every record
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
  // Once a pass has read the score database in this extraction.
  std::optional<DialogScores> scores;
};

}  // namespace zs
