// The frame around every report's figures: where the file goes, how it is opened and announced,
// and the header, page head, footer and tail blocks. Each program has its own form of each block,
// side by side in the namespaces `console` (tallyhawk) and `dialog` (rankmere).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/clock.h"
#include "core/base/dialog_host.h"
#include "core/base/extract_settings.h"
#include "core/base/run_reporter.h"
#include "core/base/text_file.h"
#include "core/stats/top_list.h"

namespace zs {

// The "Top list:" figures of a list report: TopX and the rows the list holds.
struct TopListLine {
  uint32_t top_x;
  uint64_t rows;
};

namespace console {

// A report that reached its file whole, kept so that the index page links exactly what is there.
struct WrittenReport {
  std::optional<uint32_t> score_id;  // none for a report of the whole run
  std::string path;
};

// What a console report needs of the run: its reporter (progress, message buffer, fatal errors),
// clock and settings, the score ID being processed and that score ID's subdirectory, and where
// the reports written are recorded.
struct ReportContext {
  RunReporter& reporter;
  const Clock& clock;
  const ExtractSettings& settings;
  uint32_t score_id = 0;
  std::string_view subdirectory;  // ends in the path separator
  std::vector<WrittenReport>* written = nullptr;  // none: nothing is recorded
  bool whole_run = false;  // the report is of the run, not of score_id
};

// What a console run keeps for its reports: reporter, clock and settings, the score ID being
// processed with its subdirectory, and the reports written so far. The run's state is one, with
// the tables and lists besides.
struct ReportRun {
  ReportRun(RunReporter& run_reporter, const Clock& run_clock)
      : reporter(run_reporter), clock(run_clock) {}

  // What the reports of the current score ID need of the run.
  ReportContext Report() {
    return ReportContext{reporter, clock, settings, current_score_id, subdirectory_path,
                         &written_reports};
  }
  // The same for the reports of the whole run, which belong to no score ID.
  ReportContext RunReport() {
    ReportContext report = Report();
    report.whole_run = true;
    return report;
  }

  RunReporter& reporter;
  const Clock& clock;
  ExtractSettings settings;
  uint32_t current_score_id = 0;
  std::string subdirectory_path;  // ends in the path separator
  // Every report written so far, in the order they were completed.
  std::vector<WrittenReport> written_reports;
};

// Records the report at `path` as written, for the score ID or the whole run. CloseReportFile
// calls it; a writer that closes its file otherwise calls it once the file is complete.
void RecordWrittenReport(const ReportContext& report, const std::string& path);

// Directory + stem + score ID + extension, or the score ID's subdirectory + stem + extension.
// A path that does not fit the message buffer ends the run.
std::string ReportPath(const ReportContext& report, std::string_view stem,
                       std::string_view extension);
// Directory + name, for the reports of the whole run; likewise checked.
std::string OutputPath(const ReportContext& report, std::string_view name);

// Creates the file or ends the run with `failure`; then echoes "Writing '" + path + opening.
void OpenReportFile(const ReportContext& report, TextFile& file, const std::string& path,
                    std::string_view failure, std::string_view opening = "' .");

// Closes the file and records it as written; a write that failed ends the run, since the report
// is not what it claims.
void CloseReportFile(const ReportContext& report, TextFile& file, const std::string& path);

// The local time in asctime form followed by a line end.
std::string RunDateText(const Clock& clock);

void TextReportHeader(const ReportContext& report, TextFile& file, const std::string& path,
                      const std::string& run_date, std::optional<TopListLine> list);
// <HTML> and the head: the declared encoding when Output.Charset is set, the phone viewport
// when Output.Viewport is, the title, the style sheet when one is set.
void HtmlPageHead(const ReportContext& report, TextFile& file);
void CompiledOnLine(TextFile& file, const std::string& run_date);
// Which lines end the console program's footer.
enum class FooterEnd {
  kRunDate,  // the usage page
  kScoreId,  // the grouped pages
  kTopList,  // the per-list pages
};
void HtmlFooter(const ReportContext& report, TextFile& file, const std::string& path,
                const std::string& run_date, FooterEnd end, TopListLine list = {0, 0});
void HtmlPageTail(TextFile& file);
// The "Top list:" figures of `list`.
TopListLine ListLine(const ReportContext& report, const TopList& list);
// A dot when 100 × k / n is a multiple of ten.
void RowProgress(const ReportContext& report, uint64_t k, uint64_t n);
// The same for k = 1, 2, ... n in turn, without a division at each.
class RowDots {
 public:
  RowDots(const ReportContext& report, uint64_t n) : reporter_(report.reporter), n_(n) {}
  void Next() {
    remainder_ += 100;
    while (remainder_ >= n_) {
      remainder_ -= n_;
      ++percent_;
    }
    if (percent_ % 10 == 0) reporter_.EchoText(".");
  }

 private:
  RunReporter& reporter_;
  uint64_t n_;
  uint64_t percent_ = 0;    // 100 × k / n
  uint64_t remainder_ = 0;  // 100 × k mod n
};

}  // namespace console

namespace dialog {

// What a dialog list report needs: the progress window and message boxes, the clock, the score ID
// and TopX.
struct ListReport {
  DialogHost& host;
  const Clock& clock;
  uint32_t score_id;
  uint32_t top_x;
};

// Creates the file; when that fails shows "Unable to open output file %s." and returns false.
// Otherwise the progress window announces the file.
bool OpenReportFile(DialogHost& host, TextFile& file, const std::string& name);
// Closes the file; a write that failed is shown as "Unable to write output file %s." and gives
// false.
bool CloseReportFile(DialogHost& host, TextFile& file, const std::string& name);

// MM/DD/YY HH:MM:SS in local time.
std::string RunDateText(const Clock& clock);

void TextReportHeader(TextFile& file, const std::string& name, const std::string& run_date,
                      uint32_t score_id, std::optional<TopListLine> list);
void HtmlPageHead(TextFile& file);
void HtmlFooter(TextFile& file, const std::string& name, const std::string& run_date,
                uint32_t score_id, TopListLine list);
void HtmlPageTail(TextFile& file);
void RowProgress(DialogHost& host, uint64_t k, uint64_t n);
TopListLine ListLine(const ListReport& report, const TopList& list);

}  // namespace dialog
}  // namespace zs
