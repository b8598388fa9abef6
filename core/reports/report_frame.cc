/*
 * Supplies the parts that surround a report's figures: the path, the opening and closing of the
 * file, and the header, head, footer and tail text, once per program. A console writer takes its
 * path from ReportPath or OutputPath, opens the file, writes its text and closes it. Paths,
 * announcements and exit messages share the reporter's one message buffer, so each text must be
 * taken or echoed before the next is begun. A console failure ends the run through FatalError; a
 * dialog failure shows a message box and returns false.
 */
#include "core/reports/report_frame.h"

#include <cstdio>

#include "core/base/platform.h"
#include "core/base/time_text.h"
#include "core/reports/html_escape.h"

namespace zs {
namespace {

constexpr std::string_view kConsoleBanner = "****** T A L L Y H A W K  v0.2 ******";
constexpr std::string_view kDialogBanner = "****** R A N K M E R E  v1.46 ******";

std::string Decimal(uint64_t value) { return std::to_string(value); }

// The dialog program prints score IDs and counts with "%d".
std::string SignedDecimal(uint32_t value) {
  // The 32 bits are read as signed, so values from 2147483648 up print as negative: 4294967295
  // gives -1.
  return std::to_string(static_cast<int32_t>(value));
}

}  // namespace

namespace console {

namespace {

// The path composed in the message buffer; a cut path would write somewhere nobody asked for.
std::string TakeCheckedPath(const ReportContext& report, std::string_view name) {
  RunReporter& reporter = report.reporter;
  if (reporter.Message().Truncated()) {
    reporter.Diagnose(std::string(reporter.Message().Text()) +
                      "...: the report's path is longer than the 255 characters a path may have");
    // The buffer still holds the cut path, which would otherwise stand in front of the exit
    // message.
    reporter.ClearMessage();
    reporter.Message() << "Report path for " << name << " is too long, exiting";
    reporter.FatalError(reporter.TakeMessage());
  }
  return reporter.TakeMessage();
}

}  // namespace

// The score ID enters the file name only when no subdirectory is used: stem "kills", extension
// ".txt" and score ID 7 give Directory + "kills7.txt", or subdirectory + "kills.txt". No separator
// is inserted, so Directory must bring its own.
std::string ReportPath(const ReportContext& report, std::string_view stem,
                       std::string_view extension) {
  MessageBuffer& m = report.reporter.Message();
  if (report.settings.Output.UseSubDir) {
    m << report.subdirectory << stem << extension;
  } else {
    m << report.settings.Output.Directory << stem << report.score_id << extension;
  }
  return TakeCheckedPath(report, stem);
}

std::string OutputPath(const ReportContext& report, std::string_view name) {
  report.reporter.Message() << report.settings.Output.Directory << name;
  return TakeCheckedPath(report, name);
}

// The path must already be out of the message buffer, as ReportPath leaves it, because the
// announcement is composed there. `opening` has to supply the quote that closes the path.
void OpenReportFile(const ReportContext& report, TextFile& file, const std::string& path,
                    std::string_view failure, std::string_view opening) {
  if (!file.Create(path)) {
    report.reporter.Diagnose(path + ": cannot create the report: " + file.error().Text());
    report.reporter.FatalError(failure);
  }
  report.reporter.Message() << "Writing '" << path << opening;
  report.reporter.EchoMessage();
}

void RecordWrittenReport(const ReportContext& report, const std::string& path) {
  if (report.written == nullptr) return;
  report.written->push_back(WrittenReport{
      report.whole_run ? std::nullopt : std::optional<uint32_t>(report.score_id), path});
}

// The block writers here do not check Write, so a failed write comes to light at Close. Recording
// waits for that result, which keeps a file that failed here out of the written reports.
void CloseReportFile(const ReportContext& report, TextFile& file, const std::string& path) {
  if (file.Close()) {
    RecordWrittenReport(report, path);
    return;
  }
  report.reporter.Diagnose(path + ": cannot write the report: " + file.error().Text());
  report.reporter.Message() << "Unable to write file " << path;
  report.reporter.FatalError(report.reporter.TakeMessage());
}

// The line end belongs to the returned text, so TextReportHeader adds none after the date; the
// dialog form returns none and its header adds it.
std::string RunDateText(const Clock& clock) { return AsctimeText(clock.Now()) + "\n"; }

void TextReportHeader(const ReportContext& report, TextFile& file, const std::string& path,
                      const std::string& run_date, std::optional<TopListLine> list) {
  file.Write(std::string(kConsoleBanner) + "\n");
  file.Write("by Quillvane\n\n");
  file.Write("OutFile:\t" + path + "\n");
  file.Write("Run Date: \t" + run_date);
  if (list) {
    file.Write("ScoreID: \t" + Decimal(report.score_id) + "\n");
    file.Write("Top list:\t" + Decimal(list->top_x) + " (" + Decimal(list->rows) + ")\n\n");
  }
}

// Leaves BODY open until HtmlPageTail, so content and footer go between the two calls.
void HtmlPageHead(const ReportContext& report, TextFile& file) {
  file.Write("<HTML>\n\n<HEAD>\n");
  const std::string& charset = report.settings.Output.Charset;
  if (!charset.empty()) {
    file.Write("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" +
               EscapeHtml(charset) + "\">\n");
  }
  // Without it a phone lays the page out for a desktop's width and shrinks the text to match.
  if (report.settings.Output.Viewport)
    file.Write("<META NAME=\"viewport\" CONTENT=\"width=device-width, initial-scale=1\">\n");
  file.Write("\t<TITLE>Tallyhawk Results</TITLE>\n");
  const std::string& style_sheet = report.settings.Output.StyleSheet;
  if (!style_sheet.empty())
    file.Write("\t<LINK REL=STYLESHEET TYPE=\"text/css\" HREF=\"" + style_sheet + "\">\n");
  file.Write("</HEAD>\n\n<BODY>\n");
}

void CompiledOnLine(TextFile& file, const std::string& run_date) {
  file.Write("Compiled on " + run_date + "<BR><BR>\n\n");
}

// The endings build on each other: kRunDate stops after the date, kScoreId adds the score ID,
// kTopList adds the list figures too. A kTopList caller must pass `list`, or the default prints as
// 0 (0).
void HtmlFooter(const ReportContext& report, TextFile& file, const std::string& path,
                const std::string& run_date, FooterEnd end, TopListLine list) {
  file.Write("<P>\n<HR>\n<FONT SIZE=-2>\n");
  file.Write(std::string(kConsoleBanner) + "<BR>\n");
  file.Write("by Quillvane<BR>\n<BR>\n");
  file.Write("OutFile:\t" + path + "<BR>\n");
  file.Write("Run Date: \t" + run_date + "<BR>\n");
  if (end == FooterEnd::kRunDate) return;
  file.Write("ScoreID: \t" + Decimal(report.score_id) + "<BR>\n");
  if (end == FooterEnd::kScoreId) return;
  file.Write("Top list:\t" + Decimal(list.top_x) + " (" + Decimal(list.rows) + ")<BR>\n<BR>\n");
}

void HtmlPageTail(TextFile& file) { file.Write("</BODY>\n</HTML>\n"); }

// Pairs the configured limit with the rows held: TopX 50 and 12 rows print as 50 (12).
TopListLine ListLine(const ReportContext& report, const TopList& list) {
  return TopListLine{report.settings.General.TopX, list.Count()};
}

// The division drops the fraction, so neighbouring rows can each print a dot: with n = 200, rows
// 20 and 21 both give 10. With n = 4 only rows 2 and 4 do, at 50 and 100. n must not be zero.
void RowProgress(const ReportContext& report, uint64_t k, uint64_t n) {
  if ((100 * k / n) % 10 == 0) report.reporter.EchoText(".");
}

}  // namespace console

namespace dialog {

bool OpenReportFile(DialogHost& host, TextFile& file, const std::string& name) {
  if (!file.Create(name)) {
    host.ShowMessage("Unable to open output file " + name + ".", "Error", MessageIcon::kError);
    return false;
  }
  // Reached only once the file exists, so a failed open leaves caption and bar as they were.
  host.SetCaption("Rankmere: Writing " + name + " ...");
  host.SetBar(0);
  return true;
}

bool CloseReportFile(DialogHost& host, TextFile& file, const std::string& name) {
  if (file.Close()) return true;
  host.ShowMessage("Unable to write output file " + name + ".", "Error", MessageIcon::kError);
  return false;
}

std::string RunDateText(const Clock& clock) { return ShortDateTimeText(clock.Now()); }

void TextReportHeader(TextFile& file, const std::string& name, const std::string& run_date,
                      uint32_t score_id, std::optional<TopListLine> list) {
  file.Write(std::string(kDialogBanner) + "\n");
  file.Write("by Quillvane\n\n");
  file.Write("OutFile:\t" + name + "\n");
  file.Write("Run Date: \t" + run_date + "\n");
  if (list) {
    file.Write("ScoreID: \t" + SignedDecimal(score_id) + "\n");
    file.Write("Top list:\t" + SignedDecimal(list->top_x) + " (" +
               SignedDecimal(static_cast<uint32_t>(list->rows)) + ")\n\n");
  }
}

void HtmlPageHead(TextFile& file) {
  file.Write("<HTML>\n\n<HEAD>\n\t<TITLE>Rankmere Results</TITLE>\n</HEAD>\n\n<BODY>\n");
}

void HtmlFooter(TextFile& file, const std::string& name, const std::string& run_date,
                uint32_t score_id, TopListLine list) {
  file.Write("<P>\n<HR>\n<FONT SIZE=-2>\n");
  file.Write(std::string(kDialogBanner) + "<BR>\n");
  file.Write("by Quillvane<BR>\n<BR>\n");
  file.Write("OutFile:\t" + name + "<BR>\n");
  file.Write("Run Date: \t" + run_date + "<BR>\n");
  file.Write("ScoreID: \t" + SignedDecimal(score_id) + "<BR>\n");
  file.Write("Top list:\t" + SignedDecimal(list.top_x) + " (" +
             SignedDecimal(static_cast<uint32_t>(list.rows)) + ")<BR>\n<BR>\n");
}

void HtmlPageTail(TextFile& file) { file.Write("</BODY>\n</HTML>\n"); }

TopListLine ListLine(const ListReport& report, const TopList& list) {
  return TopListLine{report.top_x, list.Count()};
}

// Dividing by n + 1 keeps the bar below 100 for k up to n and avoids dividing by zero: the last of
// 4 rows gives 400 / 5 = 80.
void RowProgress(DialogHost& host, uint64_t k, uint64_t n) {
  host.SetBar(static_cast<int>(100 * k / (n + 1)));
}

}  // namespace dialog
}  // namespace zs
