/*
 * Writes one finished list as a plain-text table, in fixed columns for the console program and
 * tab-separated for the dialog program. Both writers look up the statistic, open the file, write
 * header and heading, then number the rows from 1 in list order while showing progress, and close
 * the file last. Squad lists leave out the squad column.
 */
#include "core/reports/text_list.h"

#include <charconv>
#include <cstring>

#include "core/base/string_printf.h"

namespace zs {
namespace {

// Left-aligned in `width`; a longer text is kept whole.
std::string Pad(std::string_view text, size_t width) {
  // Widths count bytes, and a text that fills its column gets no space after it.
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

// Column widths of the console program's text reports.
constexpr size_t kRankWidth = 5;
constexpr size_t kNameWidth = 25;
constexpr size_t kPilotValueWidth = 8;
constexpr size_t kSquadValueWidth = 5;

// One row of a list, composed in place as Pad would compose it: lists run to millions of rows.
class TextRow {
 public:
  // Advances end_ by the longer of text and width: "12" in width 5 becomes two digits and three
  // spaces. Nothing is checked against the buffer's end, so a new or wider cell needs text_
  // enlarged.
  void Cell(std::string_view text, size_t width) {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
    if (text.size() < width) {
      std::memset(end_, ' ', width - text.size());
      end_ += width - text.size();
    }
  }
  // The largest 64-bit number has 20 digits, so the conversion fits and its error code needs no
  // check.
  void Number(uint64_t k, size_t width) {
    char digits[24];
    Cell(std::string_view(digits, std::to_chars(digits, digits + sizeof digits, k).ptr - digits),
         width);
  }
  // Ends the row and writes it.
  void WriteTo(TextFile& file) {
    *end_++ = '\n';
    file.Write(std::string_view(text_, end_ - text_));
  }

 private:
  // A rank's digits, two names and a value (each its field or its column, whichever is
  // longer) and the line end.
  static_assert(kNameWidth <= kNameFieldSize && kPilotValueWidth <= ShortText::kFieldSize);
  // The assertion makes each name and value field at least as wide as its column, so the field
  // sizes cover both cases. The array is not initialized; only the part before end_ is written
  // out.
  char text_[24 + 2 * kNameFieldSize + ShortText::kFieldSize + 1];
  char* end_ = text_;
};

}  // namespace

namespace console {

void WriteTextList(const ReportContext& report, const TopList& list, StatKind kind) {
  const StatInfo& stat = Stat(kind);
  const bool pilots = stat.subject() == StatSubject::kPilot;
  const size_t value_width = pilots ? kPilotValueWidth : kSquadValueWidth;
  const std::string path = ReportPath(report, stat.console_stem, ".txt");
  TextFile file;
  OpenReportFile(report, file, path, "Unable to open file for text output");
  TextReportHeader(report, file, path, RunDateText(report.clock), ListLine(report, list));
  std::string heading = Pad("Rank", kRankWidth) + Pad("Name", kNameWidth);
  if (pilots) heading += Pad("Squad", kNameWidth);
  file.Write(heading + Pad("Value", value_width) + "\n\n");
  // Next must run once per row to stay in step and needs a count above zero; an empty list never
  // enters the loop.
  RowDots dots(report, list.Count());
  uint64_t k = 0;
  for (const RankedEntry& row : list) {
    TextRow line;
    line.Number(++k, kRankWidth);
    line.Cell(row.Name.view(), kNameWidth);
    if (pilots) line.Cell(row.Squad.view(), kNameWidth);
    line.Cell(row.ValueText.view(), value_width);
    line.WriteTo(file);
    dots.Next();
  }
  report.reporter.EchoText(" Done\n");
  CloseReportFile(report, file, path);
}

}  // namespace console

namespace dialog {

void WriteTextList(const ListReport& report, const TopList& list, StatKind kind) {
  const StatInfo& stat = Stat(kind);
  const bool pilots = stat.subject() == StatSubject::kPilot;
  const std::string name(stat.dialog_text_file);
  TextFile file;
  if (!OpenReportFile(report.host, file, name)) return;
  TextReportHeader(file, name, RunDateText(report.clock), report.score_id,
                   ListLine(report, list));
  file.Write(pilots ? StringPrintf("%-4s\t%-24s\t%-24s\t%s\n\n", "Rank", "Name", "Squad", "Value")
                    : StringPrintf("%-4s\t%-24s\t%s\n\n", "Rank", "Name", "Value"));
  const uint64_t n = list.Count();
  uint64_t k = 0;
  for (const RankedEntry& row : list) {
    ++k;
    // The copies give "%s" the terminating zero that a view does not promise.
    const std::string row_name(row.Name.view());
    const std::string value(row.ValueText.view());
    if (pilots) {
      const std::string squad(row.Squad.view());
      file.Write(StringPrintf("%4d\t%-24s\t%-24s\t%s\n", static_cast<int>(k), row_name.c_str(),
                        squad.c_str(), value.c_str()));
    } else {
      file.Write(StringPrintf("%4d\t%-24s\t%s\n", static_cast<int>(k), row_name.c_str(), value.c_str()));
    }
    RowProgress(report.host, k, n);
  }
  // The result can be dropped because CloseReportFile has already shown a failure to the user.
  CloseReportFile(report.host, file, name);
}

}  // namespace dialog
}  // namespace zs
