/*
 * Collects and writes the enabled lists of one subject, for the console and the dialog program.
 * RunListPass drives each: for every enabled kind it has `collect` fill state.top_list, then
 * prints that list as a text file, an HTML page and a section of the group page, as the settings
 * ask. One list object serves all kinds, so a list must be written before the next is collected.
 * The group page stays open over the whole pass: its index is written first, its sections in turn,
 * its end last.
 */
#include "core/reports/list_writers.h"

#include "core/base/string_printf.h"
#include "core/reports/html_escape.h"
#include "core/reports/report_frame.h"

namespace zs {
namespace {

// Left-aligned in `width`; a longer text is kept whole.
std::string Pad(std::string_view text, size_t width) {
  // Pad("12", 5) gives "12" and three spaces. The width is counted in bytes, and a text that fills
  // it gets no space after it.
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

// Column widths of the console program's text reports.
constexpr size_t kRankWidth = 5;
constexpr size_t kNameWidth = 25;
// With these widths a pilot row takes 5 + 25 + 25 + 8 = 63 characters and a squad row 5 + 25 + 5 =
// 35, when no text is longer than its column.
constexpr size_t kPilotValueWidth = 8;
constexpr size_t kSquadValueWidth = 5;

}  // namespace

namespace console {
namespace {

TopListLine ListLine(const ConsoleState& state) {
  return TopListLine{state.settings.General.TopX, state.top_list.Count()};
}

// The table of the per-list page and of a grouped section, with a dot per tenth of the rows.
void WriteTable(ConsoleState& state, TextFile& file, StatSubject subject) {
  const bool pilots = subject == StatSubject::kPilot;
  file.Write("<TABLE BORDER=1>\n");
  file.Write(pilots ? "<TR><TH>RANK</TH><TH>NAME</TH><TH>SQUAD</TH><TH>VALUE</TH></TR>\n"
                    : "<TR><TH>RANK</TH><TH>NAME</TH><TH>VALUE</TH></TR>\n");
  const uint64_t n = state.top_list.Count();
  uint64_t k = 0;
  for (const RankedEntry& row : state.top_list) {
    ++k;
    std::string line = "<TR><TD>" + std::to_string(k) + "</TD><TD>" + EscapeHtml(row.Name.view());
    if (pilots) line += "</TD><TD>" + EscapeHtml(row.Squad.view());
    line += "</TD><TD>" + std::string(row.ValueText.view()) + "</TD></TR>\n";
    file.Write(line);
    // Called after the row is written, with k running from 1 to n; an empty list never gets here,
    // so n is at least 1.
    RowProgress(state, k, n);
  }
  file.Write("</TABLE>\n\n");
}

}  // namespace

void WriteTextList(ConsoleState& state, StatKind kind) {
  const StatInfo& stat = Stat(kind);
  const bool pilots = stat.subject == StatSubject::kPilot;
  const size_t value_width = pilots ? kPilotValueWidth : kSquadValueWidth;
  const std::string path = ReportPath(state, stat.console_stem, ".txt");
  TextFile file;
  OpenReportFile(state, file, path, "Unable to open file for text output");
  TextReportHeader(state, file, path, RunDateText(state.clock), ListLine(state));
  std::string heading = Pad("Rank", kRankWidth) + Pad("Name", kNameWidth);
  if (pilots) heading += Pad("Squad", kNameWidth);
  // Padded with the widths the rows use, so a column changed here must change in the loop too.
  file.Write(heading + Pad("Value", value_width) + "\n\n");
  const uint64_t n = state.top_list.Count();
  uint64_t k = 0;
  for (const RankedEntry& row : state.top_list) {
    ++k;
    std::string line = Pad(std::to_string(k), kRankWidth) + Pad(row.Name.view(), kNameWidth);
    if (pilots) line += Pad(row.Squad.view(), kNameWidth);
    file.Write(line + Pad(row.ValueText.view(), value_width) + "\n");
    RowProgress(state, k, n);
  }
  state.reporter.EchoText(" Done\n");
  CloseReportFile(state, file, path);
}

void WriteHtmlList(ConsoleState& state, StatKind kind) {
  const StatInfo& stat = Stat(kind);
  const std::string path = ReportPath(state, stat.console_stem, ".html");
  const std::string run_date = RunDateText(state.clock);
  TextFile file;
  OpenReportFile(state, file, path, "Unable to open file for HTML output");
  HtmlPageHead(state, file);
  file.Write("<H1>Top " + std::to_string(state.settings.General.TopX) + "</H1>\n");
  file.Write(std::string(stat.console_heading) + "\n");
  CompiledOnLine(file, run_date);
  WriteTable(state, file, stat.subject);
  state.reporter.EchoText(" Done\n");
  if (state.settings.Output.Footer)
    HtmlFooter(state, file, path, run_date, FooterEnd::kTopList, ListLine(state));
  HtmlPageTail(file);
  CloseReportFile(state, file, path);
}

// path_ says where the file goes, name_ only how links on the page call it. The file stays open
// afterwards for the sections, so EndGroupPage has to follow.
void GroupPage::BeginGroupPage(ConsoleState& state, StatSubject subject) {
  const bool pilots = subject == StatSubject::kPilot;
  const std::string_view stem = pilots ? "PilotStats" : "SquadStats";
  path_ = ReportPath(state, stem, ".html");
  // Has to match the file name at the end of path_, or the links lead off the page: score ID 5
  // gives PilotStats5.html, with subfolders PilotStats.html.
  name_ = state.settings.Output.UseSubDir
              ? std::string(stem) + ".html"
              : std::string(stem) + std::to_string(state.CurrentScoreID) + ".html";
  if (!file_.Create(path_)) state.reporter.FatalError("Unable to open file for group HTML output");
  const std::string run_date = RunDateText(state.clock);
  HtmlPageHead(state, file_);
  file_.Write("<A NAME=\"Top\">\n");
  file_.Write(pilots ? "<H1>Pilot Statistics</H1>\n" : "<H1>Squad Statistics</H1>\n");
  CompiledOnLine(file_, run_date);
  // The index is written before any list is collected, so it rests on the settings alone. The test
  // below is the one RunListPass makes, and the order passed there must hold each kind linked
  // here, else a link has no section to go to.
  for (StatKind kind : pilots ? kConsolePilotIndexOrder : kConsoleSquadIndexOrder) {
    const StatInfo& stat = Stat(kind);
    if (!stat.enabled(state.settings)) continue;
    file_.Write("<A HREF=\"" + name_ + "#" + std::string(stat.display_name) + "\">" +
                std::string(stat.display_name) + "</A><BR>\n");
  }
  file_.Write("\n");
}

void GroupPage::WriteGroupSection(ConsoleState& state, StatKind kind) {
  const StatInfo& stat = Stat(kind);
  state.reporter.Message() << "Writing " << stat.display_name << " to group .";
  state.reporter.EchoMessage();
  // The anchor is the same display_name that BeginGroupPage put after the # of its link; the two
  // must stay equal.
  const std::string name(stat.display_name);
  file_.Write("<HR>\n<A NAME=\"" + name + "\">\n");
  file_.Write("<H3>Top " + std::to_string(state.settings.General.TopX) + " " + name + "</H3>\n");
  WriteTable(state, file_, stat.subject);
  file_.Write("<A HREF=\"" + name_ + "#Top\">Back to top</A>\n");
  state.reporter.EchoText(" Done\n");
}

void GroupPage::EndGroupPage(ConsoleState& state) {
  const std::string run_date = RunDateText(state.clock);
  // No TopListLine is passed, unlike for a single list's page, since this page can hold several
  // lists.
  if (state.settings.Output.Footer) HtmlFooter(state, file_, path_, run_date, FooterEnd::kScoreId);
  HtmlPageTail(file_);
  CloseReportFile(state, file_, path_);
}

// `collect` must replace the rows of the kind before, as the list is cleared only once, after the
// loop. `before_lists` may be empty; it runs after the group page has been opened, so a page that
// cannot be created ends the run before that work.
void RunListPass(ConsoleState& state, StatSubject subject, const StatOrder& order,
                 const std::function<void()>& before_lists,
                 const std::function<void(StatKind)>& collect) {
  const ExtractSettings::OutputSection& output = state.settings.Output;
  GroupPage group;
  if (output.HTMLGroup) group.BeginGroupPage(state, subject);
  if (before_lists) before_lists();
  for (StatKind kind : order) {
    if (!Stat(kind).enabled(state.settings)) continue;
    collect(kind);
    if (output.Text) WriteTextList(state, kind);
    if (output.HTML) WriteHtmlList(state, kind);
    if (output.HTMLGroup) group.WriteGroupSection(state, kind);
  }
  if (output.HTMLGroup) group.EndGroupPage(state);
  state.top_list.ClearTopList();
}

}  // namespace console

namespace dialog {
namespace {

TopListLine ListLine(const ListReport& report, const TopList& list) {
  return TopListLine{report.top_x, list.Count()};
}

// The rows of the per-list page and of a grouped section: opening tags only.
void WriteRows(const ListReport& report, const TopList& list, bool pilots, TextFile& file) {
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

}  // namespace

// A file that cannot be opened is left out and the caller is not told; the pass goes on with the
// next output.
void WriteTextList(const ListReport& report, const TopList& list, StatKind kind) {
  const StatInfo& stat = Stat(kind);
  const bool pilots = stat.subject == StatSubject::kPilot;
  const std::string name(stat.dialog_text_file);
  TextFile file;
  if (!OpenReportFile(report.host, file, name)) return;
  TextReportHeader(file, name, RunDateText(report.clock), report.score_id,
                   ListLine(report, list));
  // Tabs part the columns, so a name longer than 24 bytes pushes its row out of line but stays
  // apart from the next field. The heading's Rank is left-aligned in 4, the numbers below it
  // right-aligned.
  file.Write(pilots ? StringPrintf("%-4s\t%-24s\t%-24s\t%s\n\n", "Rank", "Name", "Squad", "Value")
                    : StringPrintf("%-4s\t%-24s\t%s\n\n", "Rank", "Name", "Value"));
  const uint64_t n = list.Count();
  uint64_t k = 0;
  for (const RankedEntry& row : list) {
    ++k;
    // %s needs a closing zero, which a string_view does not promise, hence the copies.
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
  CloseReportFile(report.host, file, name);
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
  WriteRows(report, list, pilots, file);
  file.Write("</TABLE>\n\n");
  HtmlFooter(file, name, RunDateText(report.clock), report.score_id, ListLine(report, list));
  HtmlPageTail(file);
  CloseReportFile(report.host, file, name);
}

// On false nothing has been written to the page, and neither WriteGroupSection nor EndGroupPage
// may be called.
bool GroupPage::BeginGroupPage(DialogFiles& files, const ListReport& report,
                               const ExtractSettings& settings, StatSubject subject) {
  const bool pilots = subject == StatSubject::kPilot;
  name_ = pilots ? "stats_pilot.html" : "stats_squad.html";
  if (!OpenFileOrWarn(files, name_, file_, report.host)) return false;
  HtmlPageHead(file_);
  file_.Write("<A NAME=\"Top\">\n");
  file_.Write(pilots ? "<H1>Pilot Statistics</H1>\n<P>\n" : "<H1>Squad Statistics</H1>\n<P>\n");
  for (StatKind kind : pilots ? kDialogPilotIndexOrder : kDialogSquadIndexOrder) {
    const StatInfo& stat = Stat(kind);
    if (!stat.enabled(settings)) continue;
    const std::string display(stat.display_name);
    file_.Write("<A HREF=\"" + name_ + "#" + display + "\">" + display + "</A><BR>\n");
  }
  return true;
}

void GroupPage::WriteGroupSection(const ListReport& report, const TopList& list, StatKind kind) {
  const StatInfo& stat = Stat(kind);
  const bool pilots = stat.subject == StatSubject::kPilot;
  const std::string display(stat.display_name);
  report.host.SetCaption("Rankmere: Writing " + display + " to group ...");
  // Starts each section from zero, before WriteRows reports its rows to the same host.
  report.host.SetBar(0);
  file_.Write("<A NAME=\"" + display + "\">" +
              StringPrintf("<H3>Top %d %s</H3>\n", static_cast<int32_t>(report.top_x), display.c_str()));
  file_.Write("<TABLE BORDER=1>\n");
  file_.Write(pilots ? "<TR><TH>Rank<TH>Name<TH>Squad<TH>Value\n" : "<TR><TH>Rank<TH>Name<TH>Value\n");
  WriteRows(report, list, pilots, file_);
  file_.Write("</TABLE>\n\n<P>\n\n<A HREF=\"" + name_ + "#Top\">Back to top</A>");
}

bool GroupPage::EndGroupPage(const ListReport& report) {
  return CloseReportFile(report.host, file_, name_);
}

// False means that the group page could not be opened, in which case no list is collected, or that
// closing it failed. Failures of the single list files do not show in the result.
bool RunListPass(DialogState& state, StatSubject subject, const StatOrder& order,
                 const std::function<bool(StatKind)>& collect) {
  const ExtractSettings::OutputSection& output = state.settings.Output;
  const ListReport report{state.host, state.clock, state.settings.General.ScoreID,
                          state.settings.General.TopX};
  GroupPage group;
  if (output.HTMLGroup && !group.BeginGroupPage(state.files, report, state.settings, subject))
    return false;
  for (StatKind kind : order) {
    if (!Stat(kind).enabled(state.settings)) continue;
    // A false from `collect` skips the writing of this kind only; the pass goes on to the next.
    if (collect(kind)) {
      if (output.Text) WriteTextList(report, state.top_list, kind);
      if (output.HTML) WriteHtmlList(report, state.top_list, kind);
      if (output.HTMLGroup) group.WriteGroupSection(report, state.top_list, kind);
    }
    // Cleared on both outcomes, so that rows left by a failed `collect` cannot reach the next
    // list.
    state.top_list.ClearTopList();
  }
  // Without a group page there is no open file to close, and the short circuit keeps EndGroupPage
  // from being called.
  return !output.HTMLGroup || group.EndGroupPage(report);
}

}  // namespace dialog
}  // namespace zs
