/*
 * Writes a zone's usage figures as text or HTML, one line or table row for each figure that is
 * switched on. A single table, kUsageFigures, fixes the order, switch, value source and labels,
 * and three writers walk it: two for the console, one for the dialog. Each writer hands ValueText
 * its own number formats, so the same figure may read differently from report to report. Figures
 * counted since the period start are set apart: the console stars them and adds a note at the end,
 * the dialog puts a heading before the first of them.
 */
#include "core/reports/usage_report.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "core/base/string_printf.h"
#include "core/base/time_text.h"
#include "core/reports/report_frame.h"

namespace zs {
namespace {

// Rounds to the nearest whole number instead of truncating: 2.7 gives "3".
std::string Whole(double value) { return StringPrintf("%.0f", value); }
std::string OneDecimal(double value) { return StringPrintf("%.1f", value); }
std::string TwoDecimals(double value) { return StringPrintf("%.2f", value); }

std::string Decimal(uint64_t value) { return std::to_string(value); }

}  // namespace

std::string GeneralNumberText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  std::string out = text;
  const size_t e = out.find('e');
  // Text without an exponent, such as "123456" or "inf", stands as it is. The second test makes
  // sure that a sign position follows the 'e', so the unsigned subtraction below cannot wrap.
  if (e == std::string::npos || e + 2 > out.size()) return out;
  // "e+06" becomes "e+006": the exponent always has at least three digits.
  const size_t digits = out.size() - (e + 2);
  // 1234567 prints as "1.23457e+06": the 'e' is at 7, two digits start at 9, and one zero inserted
  // there gives "1.23457e+006".
  if (digits < 3) out.insert(e + 2, 3 - digits, '0');
  return out;
}

namespace {

// Decides which accessor ValueText calls. kAverageKill uses neither, as it is worked out there
// from two totals.
enum class FigureKind { kCount, kPoints, kAverageKill };

// One usage figure: its switch, its value and its label in each report.
struct UsageFigure {
  Switch on;
  FigureKind kind;
  // Must be set when kind is kCount, as points must be for kPoints: ValueText calls the pointer
  // without testing it for null.
  uint64_t (*count)(const UsageFigures&);  // kCount
  double (*points)(const UsageFigures&);   // kPoints
  bool in_period;                          // counted since the period start
  std::string_view console_text;           // label of the console's text report
  std::string_view console_html;           // heading of the console's page
  std::string_view dialog_text;            // label of the dialog's text report
};

using F = UsageFigures;
using S = SettingId;

// Rows appear in the reports in this order. The period figures stand next to each other so that
// the dialog's single heading covers both. The text labels carry their own tabs, which line up the
// values.
const UsageFigure kUsageFigures[] = {
    {S::kUsageDoAllPlayers, FigureKind::kCount, [](const F& f) { return f.AllPlayers; },
     nullptr, false, "Total Players:\t", "Total Players", "Total Players:\t"},
    {S::kUsageDoActivePlayers, FigureKind::kCount, [](const F& f) { return f.ActivePlayers; },
     nullptr, true, "Active Players:\t", "Active Players (*)", "   Active Plyrs:\t"},
    {S::kUsageDoNewPlayers, FigureKind::kCount, [](const F& f) { return f.NewPlayers; },
     nullptr, true, "New Players:\t", "New Players (*)", "   New Players:\t"},
    {S::kUsageDoAllSquads, FigureKind::kCount, [](const F& f) { return f.AllSquads; },
     nullptr, false, "Total Squads:\t", "Total Squads", "Total Squads:\t"},
    {S::kUsageDoAllPoints, FigureKind::kPoints, nullptr,
     [](const F& f) { return f.AllFlagPoints + f.AllKillPoints; }, false, "Total Points:\t",
     "Total Points", "Total Points:\t"},
    {S::kUsageDoAllKillPoints, FigureKind::kPoints, nullptr,
     [](const F& f) { return f.AllKillPoints; }, false, "Kill Points:\t", "Kill Points",
     "Kill Points:\t\t"},
    {S::kUsageDoAllFlagPoints, FigureKind::kPoints, nullptr,
     [](const F& f) { return f.AllFlagPoints; }, false, "Flag Points:\t", "Flag Points",
     "Flag Points:\t\t"},
    {S::kUsageDoAllKills, FigureKind::kCount, [](const F& f) { return f.AllKills; }, nullptr,
     false, "Total Kills:\t", "Total Kills", "Total Kills:\t\t"},
    {S::kUsageDoAvgKill, FigureKind::kAverageKill, nullptr, nullptr, false, "Avg Kill:\t",
     "Avg Kill", "Avg Kill:\t\t"},
};

// The figure's value: counts as decimals, points with `format`, the average kill (which a zone
// without kills lacks) likewise or as "---".
std::string ValueText(const UsageFigure& figure, const UsageFigures& f,
                      std::string (*format)(double), std::string (*average)(double)) {
  switch (figure.kind) {
    case FigureKind::kCount:
      return Decimal(figure.count(f));
    case FigureKind::kPoints:
      return format(figure.points(f));
    case FigureKind::kAverageKill:
      // Testing for zero kills first avoids the division. 500 kill points over 8 kills give "62.5"
      // in both console reports and "62.50" in the dialog's.
      return f.AllKills == 0 ? std::string("---")
                             : average(f.AllKillPoints / static_cast<double>(f.AllKills));
  }
  // Each kind returns above; this serves only a value outside the enum.
  return {};
}

// Applies the same switch test as the row loops, so the note appears exactly when at least one
// period figure was written.
bool WantsSinceNote(const ExtractSettings& settings) {
  return std::any_of(std::begin(kUsageFigures), std::end(kUsageFigures),
                     [&](const UsageFigure& figure) {
                       return figure.in_period && figure.on.On(settings);
                     });
}

}  // namespace

namespace console {
namespace {

void WriteUsageText(const ReportContext& report, const UsageFigures& f,
                    const std::string& run_date) {
  const std::string path = OutputPath(report, "Usage.txt");
  TextFile file;
  OpenReportFile(report, file, path, "Unable to open file for text output", "' ...");
  TextReportHeader(report, file, path, run_date, std::nullopt);
  file.Write("\n\n");
  for (const UsageFigure& figure : kUsageFigures) {
    if (!figure.on.On(report.settings)) continue;
    // Large point totals take exponent form here, 2500000 becoming "2.5e+006", while counts keep
    // all their digits because ValueText does not pass them through the format.
    file.Write(std::string(figure.console_text) +
               ValueText(figure, f, GeneralNumberText, GeneralNumberText) +
               (figure.in_period ? "\t(*)\n" : "\n"));
  }
  file.Write("\n\n");
  if (WantsSinceNote(report.settings)) file.Write("(*) Since " + AsctimeText(f.Since) + "\n");
  report.reporter.EchoText(" Done\n");
  CloseReportFile(report, file, path);
}

void WriteUsageHtml(const ReportContext& report, const UsageFigures& f,
                    const std::string& run_date) {
  const std::string path = OutputPath(report, "Usage.html");
  TextFile file;
  OpenReportFile(report, file, path, "Unable to open file for HTML output", "' ...");
  HtmlPageHead(report, file);
  file.Write("<H1>Usage Statistics</H1>\n");
  CompiledOnLine(file, run_date);
  file.Write("<TABLE BORDER=1>\n");
  for (const UsageFigure& figure : kUsageFigures) {
    if (!figure.on.On(report.settings)) continue;
    // A period figure's star is already part of console_html, so nothing is appended to its row as
    // in the text file.
    file.Write("<TR><TH>" + std::string(figure.console_html) + "</TH><TD>" +
               ValueText(figure, f, Whole, OneDecimal) + "</TD></TR>\n");
  }
  file.Write("</TABLE>\n\n\n<BR>\n");
  if (WantsSinceNote(report.settings)) file.Write("(*) Since " + AsctimeText(f.Since) + "\n");
  report.reporter.EchoText(" Done\n");
  if (report.settings.Output.Footer)
    HtmlFooter(report, file, path, run_date, FooterEnd::kRunDate);
  HtmlPageTail(file);
  CloseReportFile(report, file, path);
}

}  // namespace

void WriteUsageReports(const ReportContext& report, const UsageFigures& figures) {
  // One clock reading for every date of both files.
  const std::string run_date = AsctimeText(figures.RunTime) + "\n";
  const ExtractSettings::OutputSection& output = report.settings.Output;
  if (output.Text) WriteUsageText(report, figures, run_date);
  // Either switch asks for the same page, which is written once even when both are on.
  if (output.HTML || output.HTMLGroup) WriteUsageHtml(report, figures, run_date);
}

}  // namespace console

namespace dialog {

bool WriteUsageReports(DialogHost& host, const Clock& clock, const ExtractSettings& settings,
                       const UsageFigures& f) {
  const std::string name = "Usage.txt";
  TextFile file;
  if (!OpenReportFile(host, file, name)) return false;
  TextReportHeader(file, name, RunDateText(clock), 0, std::nullopt);
  file.Write("\n");
  bool since_shown = false;
  for (const UsageFigure& figure : kUsageFigures) {
    if (!figure.on.On(settings)) continue;
    // The heading waits for the first period figure that is switched on, so it is left out when
    // none is, and stands directly above New Players when Active Players is off.
    if (figure.in_period && !since_shown) {
      file.Write("Since " + ShortDateText(f.Since) + ":\n");
      since_shown = true;
    }
    file.Write(std::string(figure.dialog_text) + ValueText(figure, f, Whole, TwoDecimals) + "\n");
  }
  // A failure on closing also makes the whole report count as failed.
  return CloseReportFile(host, file, name);
}

}  // namespace dialog
}  // namespace zs
