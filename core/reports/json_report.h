// tallyhawk's JSON file of one score ID (Output.JSON): every list written, in rank order, with
// the raw figures behind each value, the zone's usage figures and what the run was. The format is
// described in docs/json.md and docs/stats.schema.json.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/base/charset.h"
#include "core/base/text_file.h"
#include "core/reports/report_frame.h"
#include "core/stats/stat_kind.h"
#include "core/stats/top_list.h"
#include "core/stats/usage.h"

namespace zs {

// `utf8` as a JSON string, quotes included: the quote, the backslash and every control byte
// (0x00 to 0x1F and 0x7F) escaped, the last as \u00XX.
std::string JsonString(std::string_view utf8);
// `value` in the fewest digits that read back as it, or null when it is not finite (JSON has no
// infinity or NaN).
std::string JsonNumber(double value);

namespace console {

// What every JSON file of a run shares.
struct JsonRun {
  std::string version;                // the program's, "0.2"
  NameCharset names{"windows-1252"};  // how the databases' 8-bit names read as UTF-8
  // The zone's usage figures, when the run writes them.
  std::optional<UsageFigures> usage;
};

class JsonReport {
 public:
  // Starts the score ID's file, or ends the run when it cannot be created, and writes what
  // comes before the lists. `zone` is the zone map's name of the score ID, if it has one.
  void Begin(const ReportContext& report, const JsonRun& run,
             const std::optional<std::string>& zone);
  // Writes the list in `list`; `figures` holds the raw figures of its rows, in the same order.
  void WriteList(const TopList& list, StatKind kind, std::span<const StatFigures> figures);
  // Finishes the file, which then takes its name, and echoes that it was written.
  void End(const ReportContext& report);

  // Where the file goes: Directory + "Stats<N>.json", or the score ID's subdirectory +
  // "stats.json".
  static std::string Path(const ReportContext& report);

 private:
  // Closes the array of the subject being written and opens that of `subject`, once each.
  void EnterSubject(std::optional<StatSubject> subject);

  TextFile file_;
  std::string path_;
  const JsonRun* run_ = nullptr;
  std::optional<StatSubject> open_;  // the subject whose array is open
  bool pilots_written_ = false;
  bool squads_written_ = false;
  bool first_list_ = true;  // of the open array
};

}  // namespace console
}  // namespace zs
