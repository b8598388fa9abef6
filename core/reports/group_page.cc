/*
 * Writes a single HTML page that holds the lists of one subject, in the console's form and in the
 * dialog's. BeginGroupPage opens the file and writes the index, WriteGroupSection then adds one
 * list per call, and EndGroupPage closes the file; the open file and the page name are kept
 * between these calls. Index links reach their sections because both sides build the anchor from
 * the same display_name. On failure to create the page the console ends the run, whereas the
 * dialog returns false.
 */
#include "core/reports/group_page.h"

#include <span>

#include "core/base/platform.h"

#include "core/base/string_printf.h"
#include "core/reports/html_list.h"

namespace zs {
namespace console {

void GroupPage::BeginGroupPage(const ReportContext& report, StatSubject subject) {
  const bool pilots = subject == StatSubject::kPilot;
  const std::string_view stem = pilots ? "PilotStats" : "SquadStats";
  path_ = ReportPath(report, stem, ".html");
  // Links use this bare file name, while path_ is where the file is created. Without a
  // subdirectory the score ID is part of the name: pilots of score ID 3 get PilotStats3.html.
  name_ = report.settings.Output.UseSubDir
              ? std::string(stem) + ".html"
              : std::string(stem) + std::to_string(report.score_id) + ".html";
  if (!file_.Create(path_)) {
    // The path and the system's reason go out first, because FatalError ends the run.
    report.reporter.Diagnose(path_ + ": cannot create the grouped page: " +
                             file_.error().Text());
    report.reporter.FatalError("Unable to open file for group HTML output");
  }
  const std::string run_date = RunDateText(report.clock);
  HtmlPageHead(report, file_);
  file_.Write("<A NAME=\"Top\">\n");
  file_.Write(pilots ? "<H1>Pilot Statistics</H1>\n" : "<H1>Squad Statistics</H1>\n");
  CompiledOnLine(file_, run_date);
  const std::span<const StatKind> index =
      pilots ? std::span<const StatKind>(kConsolePilotIndexOrder) : kConsoleSquadIndexOrder;
  for (StatKind kind : index) {
    const StatInfo& stat = Stat(kind);
    // A disabled list gets no link, since no section would answer it.
    if (!stat.enabled.On(report.settings)) continue;
    file_.Write("<A HREF=\"" + name_ + "#" + std::string(stat.display_name) + "\">" +
                std::string(stat.display_name) + "</A><BR>\n");
  }
  file_.Write("\n");
}

void GroupPage::WriteGroupSection(const ReportContext& report, const TopList& list,
                                  StatKind kind) {
  const StatInfo& stat = Stat(kind);
  // This progress line stays open until the Done below, which follows once the whole section has
  // been written.
  report.reporter.Message() << "Writing " << stat.display_name << " to group .";
  report.reporter.EchoMessage();
  const std::string name(stat.display_name);
  file_.Write("<HR>\n<A NAME=\"" + name + "\">\n");
  file_.Write("<H3>Top " + std::to_string(report.settings.General.TopX) + " " + name + "</H3>\n");
  WriteListTable(report, list, stat.subject(), file_);
  file_.Write("<A HREF=\"" + name_ + "#Top\">Back to top</A>\n");
  report.reporter.EchoText(" Done\n");
}

void GroupPage::EndGroupPage(const ReportContext& report) {
  const std::string run_date = RunDateText(report.clock);
  // Only the footer depends on the settings; the tail and the closing of the file always follow
  // it.
  if (report.settings.Output.Footer)
    HtmlFooter(report, file_, path_, run_date, FooterEnd::kScoreId);
  HtmlPageTail(file_);
  CloseReportFile(report, file_, path_);
}

}  // namespace console

namespace dialog {

bool GroupPage::BeginGroupPage(DialogFiles& files, const ListReport& report,
                               const ExtractSettings& settings, StatSubject subject) {
  const bool pilots = subject == StatSubject::kPilot;
  // The name is fixed per subject and, unlike the console's, never carries the score ID.
  name_ = pilots ? "stats_pilot.html" : "stats_squad.html";
  // On false nothing has been written, and no section may be added.
  if (!OpenFileOrWarn(files, name_, file_, report.host)) return false;
  HtmlPageHead(file_);
  file_.Write("<A NAME=\"Top\">\n");
  file_.Write(pilots ? "<H1>Pilot Statistics</H1>\n<P>\n" : "<H1>Squad Statistics</H1>\n<P>\n");
  const std::span<const StatKind> index =
      pilots ? std::span<const StatKind>(kDialogPilotIndexOrder) : kDialogSquadIndexOrder;
  for (StatKind kind : index) {
    const StatInfo& stat = Stat(kind);
    if (!stat.enabled.On(settings)) continue;
    const std::string display(stat.display_name);
    file_.Write("<A HREF=\"" + name_ + "#" + display + "\">" + display + "</A><BR>\n");
  }
  return true;
}

void GroupPage::WriteGroupSection(const ListReport& report, const TopList& list, StatKind kind) {
  const StatInfo& stat = Stat(kind);
  const bool pilots = stat.subject() == StatSubject::kPilot;
  const std::string display(stat.display_name);
  report.host.SetCaption("Rankmere: Writing " + display + " to group ...");
  report.host.SetBar(0);
  // The cast matches %d, so a top_x above 2147483647 would print as a negative number; the console
  // prints its TopX without such a cast.
  file_.Write("<A NAME=\"" + display + "\">" +
              StringPrintf("<H3>Top %d %s</H3>\n", static_cast<int32_t>(report.top_x), display.c_str()));
  file_.Write("<TABLE BORDER=1>\n");
  // Squad lists have no Squad column. The same flag goes to WriteListRows, so the heading and the
  // rows must agree on it.
  file_.Write(pilots ? "<TR><TH>Rank<TH>Name<TH>Squad<TH>Value\n" : "<TR><TH>Rank<TH>Name<TH>Value\n");
  WriteListRows(report, list, pilots, file_);
  // No line break ends the section, so the next section's anchor continues on this line.
  file_.Write("</TABLE>\n\n<P>\n\n<A HREF=\"" + name_ + "#Top\">Back to top</A>");
}

bool GroupPage::EndGroupPage(const ListReport& report) {
  // Adds no text: the page ends with whatever was written last.
  return CloseReportFile(report.host, file_, name_);
}

}  // namespace dialog
}  // namespace zs
