#include "core/reports/usage_report.h"

#include <cinttypes>
#include <cstdio>

#include "core/base/string_printf.h"
#include "core/base/time_text.h"
#include "core/reports/report_frame.h"

namespace zs {
namespace {

std::string Fixed(double value, int digits) { return StringPrintf("%.*f", digits, value); }

std::string Decimal(uint64_t value) { return std::to_string(value); }

}  // namespace

std::string GeneralNumberText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  std::string out = text;
  const size_t e = out.find('e');
  if (e == std::string::npos || e + 2 > out.size()) return out;
  // "e+06" becomes "e+006": the exponent always has at least three digits.
  const size_t digits = out.size() - (e + 2);
  if (digits < 3) out.insert(e + 2, 3 - digits, '0');
  return out;
}

namespace console {
namespace {

std::string UsagePath(ConsoleState& state, std::string_view name) {
  MessageBuffer& m = state.reporter.Message();
  m << state.settings.Output.Directory << name;
  if (m.Truncated()) {
    state.reporter.ClearMessage();
    state.reporter.Message() << "Report path for " << name << " is too long, exiting";
    state.reporter.FatalError(state.reporter.TakeMessage());
  }
  return state.reporter.TakeMessage();
}

bool WantsSinceNote(const ExtractSettings::UsageSection& u) {
  return u.DoActivePlayers || u.DoNewPlayers;
}

void WriteUsageText(ConsoleState& state, const UsageFigures& f, const std::string& run_date) {
  const ExtractSettings::UsageSection& u = state.settings.Usage;
  const std::string path = UsagePath(state, "Usage.txt");
  TextFile file;
  OpenReportFile(state, file, path, "Unable to open file for text output", "' ...");
  TextReportHeader(state, file, path, run_date, std::nullopt);
  file.Write("\n\n");
  if (u.DoAllPlayers) file.Write("Total Players:\t" + Decimal(f.AllPlayers) + "\n");
  if (u.DoActivePlayers) file.Write("Active Players:\t" + Decimal(f.ActivePlayers) + "\t(*)\n");
  if (u.DoNewPlayers) file.Write("New Players:\t" + Decimal(f.NewPlayers) + "\t(*)\n");
  if (u.DoAllSquads) file.Write("Total Squads:\t" + Decimal(f.AllSquads) + "\n");
  if (u.DoAllPoints)
    file.Write("Total Points:\t" + GeneralNumberText(f.AllFlagPoints + f.AllKillPoints) + "\n");
  if (u.DoAllKillPoints) file.Write("Kill Points:\t" + GeneralNumberText(f.AllKillPoints) + "\n");
  if (u.DoAllFlagPoints) file.Write("Flag Points:\t" + GeneralNumberText(f.AllFlagPoints) + "\n");
  if (u.DoAllKills) file.Write("Total Kills:\t" + Decimal(f.AllKills) + "\n");
  if (u.DoAvgKill) {
    file.Write("Avg Kill:\t" +
               (f.AllKills == 0
                    ? std::string("---")
                    : GeneralNumberText(f.AllKillPoints / static_cast<double>(f.AllKills))) +
               "\n");
  }
  file.Write("\n\n");
  if (WantsSinceNote(u)) file.Write("(*) Since " + AsctimeText(f.Since) + "\n");
  state.reporter.EchoText(" Done\n");
  CloseReportFile(state, file, path);
}

void WriteUsageHtml(ConsoleState& state, const UsageFigures& f, const std::string& run_date) {
  const ExtractSettings::UsageSection& u = state.settings.Usage;
  const std::string path = UsagePath(state, "Usage.html");
  TextFile file;
  OpenReportFile(state, file, path, "Unable to open file for HTML output", "' ...");
  HtmlPageHead(state, file);
  file.Write("<H1>Usage Statistics</H1>\n");
  CompiledOnLine(file, run_date);
  file.Write("<TABLE BORDER=1>\n");
  auto row = [&](bool on, std::string_view heading, const std::string& number) {
    if (on) file.Write("<TR><TH>" + std::string(heading) + "</TH><TD>" + number + "</TD></TR>\n");
  };
  row(u.DoAllPlayers, "Total Players", Decimal(f.AllPlayers));
  row(u.DoActivePlayers, "Active Players (*)", Decimal(f.ActivePlayers));
  row(u.DoNewPlayers, "New Players (*)", Decimal(f.NewPlayers));
  row(u.DoAllSquads, "Total Squads", Decimal(f.AllSquads));
  row(u.DoAllPoints, "Total Points", Fixed(f.AllFlagPoints + f.AllKillPoints, 0));
  row(u.DoAllKillPoints, "Kill Points", Fixed(f.AllKillPoints, 0));
  row(u.DoAllFlagPoints, "Flag Points", Fixed(f.AllFlagPoints, 0));
  row(u.DoAllKills, "Total Kills", Decimal(f.AllKills));
  row(u.DoAvgKill, "Avg Kill",
      f.AllKills == 0 ? std::string("---")
                      : Fixed(f.AllKillPoints / static_cast<double>(f.AllKills), 1));
  file.Write("</TABLE>\n\n\n<BR>\n");
  if (WantsSinceNote(u)) file.Write("(*) Since " + AsctimeText(f.Since) + "\n");
  state.reporter.EchoText(" Done\n");
  if (state.settings.Output.Footer)
    HtmlFooter(state, file, path, run_date, FooterEnd::kRunDate);
  HtmlPageTail(file);
  CloseReportFile(state, file, path);
}

}  // namespace

void WriteUsageReports(ConsoleState& state, const UsageFigures& figures) {
  // One clock reading for every date of both files.
  const std::string run_date = AsctimeText(figures.RunTime) + "\n";
  const ExtractSettings::OutputSection& output = state.settings.Output;
  if (output.Text) WriteUsageText(state, figures, run_date);
  if (output.HTML || output.HTMLGroup) WriteUsageHtml(state, figures, run_date);
}

}  // namespace console

namespace dialog {

bool WriteUsageReports(DialogState& state, const UsageFigures& f) {
  const ExtractSettings::UsageSection& u = state.settings.Usage;
  const std::string name = "Usage.txt";
  TextFile file;
  if (!OpenReportFile(state.host, file, name)) return false;
  TextReportHeader(file, name, RunDateText(state.clock), 0, std::nullopt);
  file.Write("\n");
  if (u.DoAllPlayers) file.Write("Total Players:\t" + Decimal(f.AllPlayers) + "\n");
  if (u.DoActivePlayers || u.DoNewPlayers) {
    file.Write("Since " + ShortDateText(f.Since) + ":\n");
    if (u.DoActivePlayers) file.Write("   Active Plyrs:\t" + Decimal(f.ActivePlayers) + "\n");
    if (u.DoNewPlayers) file.Write("   New Players:\t" + Decimal(f.NewPlayers) + "\n");
  }
  if (u.DoAllSquads) file.Write("Total Squads:\t" + Decimal(f.AllSquads) + "\n");
  if (u.DoAllPoints) file.Write("Total Points:\t" + Fixed(f.AllFlagPoints + f.AllKillPoints, 0) + "\n");
  if (u.DoAllKillPoints) file.Write("Kill Points:\t\t" + Fixed(f.AllKillPoints, 0) + "\n");
  if (u.DoAllFlagPoints) file.Write("Flag Points:\t\t" + Fixed(f.AllFlagPoints, 0) + "\n");
  if (u.DoAllKills) file.Write("Total Kills:\t\t" + Decimal(f.AllKills) + "\n");
  if (u.DoAvgKill) {
    // A zone without kills has no average: it shows "---" rather than "nan".
    file.Write("Avg Kill:\t\t" +
               (f.AllKills == 0 ? std::string("---")
                                : Fixed(f.AllKillPoints / static_cast<double>(f.AllKills), 2)) +
               "\n");
  }
  if (!file.Close()) {
    state.host.ShowMessage("Unable to write output file " + name + ".", "Error",
                           MessageIcon::kError);
    return false;
  }
  return true;
}

}  // namespace dialog
}  // namespace zs
