#include "core/reports/html_list.h"

#include <charconv>

#include "core/base/string_printf.h"
#include "core/reports/html_escape.h"

namespace zs {
namespace console {

void WriteListTable(const ReportContext& report, const TopList& list, StatSubject subject,
                    TextFile& file) {
  const bool pilots = subject == StatSubject::kPilot;
  file.Write("<TABLE BORDER=1>\n");
  file.Write(pilots ? "<TR><TH>RANK</TH><TH>NAME</TH><TH>SQUAD</TH><TH>VALUE</TH></TR>\n"
                    : "<TR><TH>RANK</TH><TH>NAME</TH><TH>VALUE</TH></TR>\n");
  const uint64_t n = list.Count();
  uint64_t k = 0;
  std::string line;
  for (const RankedEntry& row : list) {
    ++k;
    char rank[24];
    line.assign("<TR><TD>");
    line.append(rank, std::to_chars(rank, rank + sizeof rank, k).ptr);
    line.append("</TD><TD>");
    AppendEscapedHtml(row.Name.view(), line);
    if (pilots) {
      line.append("</TD><TD>");
      AppendEscapedHtml(row.Squad.view(), line);
    }
    line.append("</TD><TD>");
    line.append(row.ValueText.view());
    line.append("</TD></TR>\n");
    file.Write(line);
    RowProgress(report, k, n);
  }
  file.Write("</TABLE>\n\n");
}

void WriteHtmlList(const ReportContext& report, const TopList& list, StatKind kind) {
  const StatInfo& stat = Stat(kind);
  const std::string path = ReportPath(report, stat.console_stem, ".html");
  const std::string run_date = RunDateText(report.clock);
  TextFile file;
  OpenReportFile(report, file, path, "Unable to open file for HTML output");
  HtmlPageHead(report, file);
  file.Write("<H1>Top " + std::to_string(report.settings.General.TopX) + "</H1>\n");
  file.Write(std::string(stat.console_heading) + "\n");
  CompiledOnLine(file, run_date);
  WriteListTable(report, list, stat.subject, file);
  report.reporter.EchoText(" Done\n");
  if (report.settings.Output.Footer)
    HtmlFooter(report, file, path, run_date, FooterEnd::kTopList, ListLine(report, list));
  HtmlPageTail(file);
  CloseReportFile(report, file, path);
}

}  // namespace console

namespace dialog {

void WriteListRows(const ListReport& report, const TopList& list, bool pilots, TextFile& file) {
  const uint64_t n = list.Count();
  uint64_t k = 0;
  for (const RankedEntry& row : list) {
    ++k;
    std::string line = "<TR><TD>" + std::to_string(k) + "<TD>" + EscapeHtml(row.Name.view());
    if (pilots) line += "<TD>" + EscapeHtml(row.Squad.view());
    file.Write(line + "<TD>" + std::string(row.ValueText.view()) + "\n");
    RowProgress(report.host, k, n);
  }
}

void WriteHtmlList(const ListReport& report, const TopList& list, StatKind kind) {
  const StatInfo& stat = Stat(kind);
  const bool pilots = stat.subject == StatSubject::kPilot;
  const std::string name(stat.dialog_html_file);
  TextFile file;
  if (!OpenReportFile(report.host, file, name)) return;
  HtmlPageHead(file);
  file.Write(StringPrintf("<H1>Top %d</H1>\n", static_cast<int32_t>(report.top_x)));
  file.Write(std::string(stat.dialog_heading) + "\n");
  file.Write("<TABLE BORDER=1>\n");
  file.Write(pilots ? "<TR><TH>Rank<TH>Name<TH>Squad<TH>Value\n"
                    : "<TR><TH>Rank<TH>Squad<TH>Value\n");
  WriteListRows(report, list, pilots, file);
  file.Write("</TABLE>\n\n");
  HtmlFooter(file, name, RunDateText(report.clock), report.score_id, ListLine(report, list));
  HtmlPageTail(file);
  CloseReportFile(report.host, file, name);
}

}  // namespace dialog
}  // namespace zs
