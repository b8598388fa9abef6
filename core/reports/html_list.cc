/*
 * Turns one finished TopList into an HTML page, in a console and a dialog form. Each WriteHtmlList
 * opens the file, writes head and headings, hands the rows to a helper, then adds footer and tail
 * and closes the file; that is also the order of the page. Console rows are composed in a TableRow
 * on the stack, dialog rows in a std::string. The list is only read, and a row's rank is its
 * position in it.
 */
#include "core/reports/html_list.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/base/string_printf.h"
#include "core/reports/html_escape.h"

namespace zs {
namespace console {

namespace {

static_assert(kNameFieldSize == ShortText::kFieldSize);
constexpr size_t kField = kNameFieldSize;

// One row of a list table, composed in place. Tables run to millions of rows: a plain name and
// a value are copied as their whole fixed-size field, the bytes past their end to be written
// over by what follows.
class TableRow {
 public:
  // N counts the literal's closing zero, which must not reach the page: "\r\n" is a char[3] and
  // moves end_ by 2.
  template <size_t N>
  void Fixed(const char (&text)[N]) {
    std::memcpy(end_, text, N - 1);
    end_ += N - 1;
  }
  // to_chars writes no closing zero, and a 64-bit number has at most 20 digits, so the 24 bytes
  // offered suffice and ptr is the new end.
  void Number(uint64_t k) { end_ = std::to_chars(end_, end_ + 24, k).ptr; }
  // A plain name skips both the escaping and the search for a line feed, so plain() may hold only
  // for names that need neither. A 5-byte name copies kField bytes but moves end_ by 5, and the
  // next Fixed writes over the rest.
  void Name(const NameText& name) {
    if (name.plain()) {
      std::memcpy(end_, name.field(), kField);
      end_ += name.view().size();
      return;
    }
    std::string cell;
    AppendEscapedHtml(name.view(), cell);
    line_end_inside_ = line_end_inside_ || cell.find('\n') != std::string::npos;
    std::memcpy(end_, cell.data(), cell.size());
    end_ += cell.size();
  }
  // Value texts are composed of digits, signs, points and brackets: printed as they are.
  void Value(const ShortText& value) {
    std::memcpy(end_, value.field(), kField);
    end_ += value.view().size();
  }
  // Ends the row and writes it.
  void WriteTo(TextFile& file) {
    // Write gets "\n" like the rest of the page, WriteCrLfText a row that ends in "\r\n" already.
    // A line feed inside a name forces the first way, so that it is treated like the page's other
    // line ends.
    if (line_end_inside_) {
      Fixed("\n");
      file.Write(std::string_view(text_, end_ - text_));
    } else {
      Fixed("\r\n");
      file.WriteCrLfText(std::string_view(text_, end_ - text_));
    }
  }

 private:
  // Two names escaped at 6 bytes a byte, a value, a rank and the tags, with a field to spare.
  char text_[2 * 6 * kField + 4 * kField + 128];
  // Points into this object's own buffer: a copied TableRow would go on writing into the original.
  char* end_ = text_;
  bool line_end_inside_ = false;
};

}  // namespace

void WriteListTable(const ReportContext& report, const TopList& list, StatSubject subject,
                    TextFile& file) {
  const bool pilots = subject == StatSubject::kPilot;
  file.Write("<TABLE BORDER=1>\n");
  file.Write(pilots ? "<TR><TH>RANK</TH><TH>NAME</TH><TH>SQUAD</TH><TH>VALUE</TH></TR>\n"
                    : "<TR><TH>RANK</TH><TH>NAME</TH><TH>VALUE</TH></TR>\n");
  RowDots dots(report, list.Count());
  uint64_t k = 0;
  for (const RankedEntry& row : list) {
    TableRow line;
    line.Fixed("<TR><TD>");
    line.Number(++k);
    line.Fixed("</TD><TD>");
    line.Name(row.Name);
    if (pilots) {
      line.Fixed("</TD><TD>");
      line.Name(row.Squad);
    }
    line.Fixed("</TD><TD>");
    line.Value(row.ValueText);
    line.Fixed("</TD></TR>");
    line.WriteTo(file);
    dots.Next();
  }
  file.Write("</TABLE>\n\n");
}

void WriteHtmlList(const ReportContext& report, const TopList& list, StatKind kind) {
  const StatInfo& stat = Stat(kind);
  const std::string path = ReportPath(report, stat.console_stem, ".html");
  // Taken once, so that the line at the top and the footer show the same time.
  const std::string run_date = RunDateText(report.clock);
  TextFile file;
  OpenReportFile(report, file, path, "Unable to open file for HTML output");
  HtmlPageHead(report, file);
  file.Write("<H1>Top " + std::to_string(report.settings.General.TopX) + "</H1>\n");
  file.Write(std::string(stat.console_heading) + "\n");
  CompiledOnLine(file, run_date);
  WriteListTable(report, list, stat.subject(), file);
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
  const bool pilots = stat.subject() == StatSubject::kPilot;
  const std::string name(stat.dialog_html_file);
  TextFile file;
  if (!OpenReportFile(report.host, file, name)) return;
  HtmlPageHead(file);
  file.Write(StringPrintf("<H1>Top %d</H1>\n", static_cast<int32_t>(report.top_x)));
  file.Write(std::string(stat.dialog_heading) + "\n");
  file.Write("<TABLE BORDER=1>\n");
  // In a squad list the row's Name is the squad, which is why the second column is headed Squad.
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
