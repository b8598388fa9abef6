/*
 * Writes the JSON file of a score ID piece by piece, so the whole document is never held in
 * memory. Begin writes the head with the usage figures, WriteList adds one list at a time, and End
 * closes what is open and then the file. EnterSubject keeps the two arrays, pilot lists before
 * squad lists, by way of open_ and the two written flags. What follows the head brings its own
 * leading comma, so the file can be ended after any list.
 */
#include "core/reports/json_report.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/base/platform.h"
#include "core/base/time_text.h"

namespace zs {

std::string JsonString(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 2);
  out += '"';
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string JsonNumber(double value) {
  // Without this test to_chars would write inf or nan, which are not JSON.
  if (!std::isfinite(value)) return "null";
  char digits[64];
  // Without a format or precision to_chars picks the shortest text that reads back the same,
  // whatever the locale: 75.0 gives 75. It adds no closing zero, hence the string up to end.ptr.
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, end.ptr);
}

namespace console {
namespace {

constexpr std::string_view kProgram = "tallyhawk";
// Raised when a reader written for the files before would misread them.
constexpr int kFormat = 1;

std::string Whole(uint64_t value) { return std::to_string(value); }

// The figure keys in the order they are written, with their bits.
struct FigureKey {
  unsigned bit;
  std::string_view key;
  uint64_t StatFigures::*member;
};
constexpr FigureKey kFigureKeys[] = {
    {kFigurePoints, "points", &StatFigures::points},
    {kFigureKillPoints, "kill_points", &StatFigures::kill_points},
    {kFigureFlagPoints, "flag_points", &StatFigures::flag_points},
    {kFigureKills, "kills", &StatFigures::kills},
    {kFigureDeaths, "deaths", &StatFigures::deaths},
    {kFigureMembers, "members", &StatFigures::members},
};

// A size above 1 means that a figure already follows the brace and a comma is due. Bits for kills
// and deaths with 10 and 2 give {"kills": 10, "deaths": 2}.
std::string FiguresObject(unsigned bits, const StatFigures& figures) {
  std::string out = "{";
  for (const FigureKey& figure : kFigureKeys) {
    if ((bits & figure.bit) == 0) continue;
    if (out.size() > 1) out += ", ";
    out += JsonString(figure.key) + ": " + Whole(figures.*figure.member);
  }
  return out + "}";
}

// A ratio without deaths is ranked above every other by a value that is no ratio at all: it is
// written as null, and its text ("---") and figures tell what it is.
bool IsDeathlessRatio(StatKind kind, const StatFigures& figures) {
  // Both tests matter: in a list that does not divide by deaths, a row with no deaths still has a
  // real value.
  return Stat(kind).divides_by_deaths && figures.deaths == 0;
}

// The usage figures in the order the usage reports list them, each with its switch.
struct UsageKey {
  bool ExtractSettings::UsageSection::*on;
  std::string_view key;
  std::string (*value)(const UsageFigures&);
};
const UsageKey kUsageKeys[] = {
    {&ExtractSettings::UsageSection::DoAllPlayers, "all_players",
     [](const UsageFigures& f) { return Whole(f.AllPlayers); }},
    {&ExtractSettings::UsageSection::DoActivePlayers, "active_players",
     [](const UsageFigures& f) { return Whole(f.ActivePlayers); }},
    {&ExtractSettings::UsageSection::DoNewPlayers, "new_players",
     [](const UsageFigures& f) { return Whole(f.NewPlayers); }},
    {&ExtractSettings::UsageSection::DoAllSquads, "all_squads",
     [](const UsageFigures& f) { return Whole(f.AllSquads); }},
    {&ExtractSettings::UsageSection::DoAllPoints, "all_points",
     [](const UsageFigures& f) { return JsonNumber(f.AllFlagPoints + f.AllKillPoints); }},
    {&ExtractSettings::UsageSection::DoAllKillPoints, "all_kill_points",
     [](const UsageFigures& f) { return JsonNumber(f.AllKillPoints); }},
    {&ExtractSettings::UsageSection::DoAllFlagPoints, "all_flag_points",
     [](const UsageFigures& f) { return JsonNumber(f.AllFlagPoints); }},
    {&ExtractSettings::UsageSection::DoAllKills, "all_kills",
     [](const UsageFigures& f) { return Whole(f.AllKills); }},
    // A zone without kills has no average kill.
    {&ExtractSettings::UsageSection::DoAvgKill, "average_kill",
     [](const UsageFigures& f) {
       return f.AllKills == 0 ? std::string("null")
                              : JsonNumber(f.AllKillPoints / static_cast<double>(f.AllKills));
     }},
};

std::string UsageObject(const ExtractSettings::UsageSection& usage, const UsageFigures& figures) {
  std::string out = "{\n";
  // Both lines end in a comma, which is valid only because either switch also turns on a figure of
  // kUsageKeys below.
  if (usage.DoActivePlayers || usage.DoNewPlayers) {
    out += "    \"last_days\": " + std::to_string(usage.LastDays) + ",\n";
    out += "    \"period_start\": " + JsonString(IsoLocalTimeText(figures.Since)) + ",\n";
  }
  bool first = true;
  for (const UsageKey& figure : kUsageKeys) {
    if (!(usage.*figure.on)) continue;
    if (!first) out += ",\n";
    first = false;
    out += "    " + JsonString(figure.key) + ": " + figure.value(figures);
  }
  return out + "\n  }";
}

}  // namespace

// The index page knows both stems, Stats and stats, by their spelling; a new one here needs an
// entry there too.
std::string JsonReport::Path(const ReportContext& report) {
  return ReportPath(report, report.settings.Output.UseSubDir ? "stats" : "Stats", ".json");
}

// `run` is kept by address and read again by WriteList, so it must outlive the last list. The
// array flags are not reset here: each file needs a JsonReport of its own.
void JsonReport::Begin(const ReportContext& report, const JsonRun& run,
                       const std::optional<std::string>& zone) {
  run_ = &run;
  path_ = Path(report);
  if (!file_.Create(path_)) {
    report.reporter.Diagnose(path_ + ": cannot create the JSON file: " + file_.error().Text());
    report.reporter.FatalError("Unable to open file for JSON output");
  }
  const ExtractSettings& settings = report.settings;
  std::string head = "{\n";
  head += "  \"format\": " + std::to_string(kFormat) + ",\n";
  head += "  \"program\": " + JsonString(kProgram) + ",\n";
  head += "  \"version\": " + JsonString(run.version) + ",\n";
  head += "  \"score_id\": " + Whole(report.score_id) + ",\n";
  // The map is the operator's text: kept when it is UTF-8, else read as the names are.
  head += "  \"zone\": " +
          (zone ? JsonString(IsValidUtf8(*zone) ? *zone : run.names.ToUtf8(*zone)) : "null") +
          ",\n";
  head += "  \"run_time\": " + JsonString(IsoLocalTimeText(report.clock.Now())) + ",\n";
  head += "  \"top_x\": " + Whole(settings.General.TopX) + ",\n";
  head += "  \"min_kills\": " + Whole(settings.General.MinKills) + ",\n";
  head += "  \"min_members\": " + Whole(settings.Squad.MinMembers) + ",\n";
  // No comma or line end follows: EnterSubject or End begins with one.
  head += "  \"usage\": " + (run.usage ? UsageObject(settings.Usage, *run.usage) : "null");
  file_.Write(head);
}

// Lists must come grouped by subject, pilots first: going back to a closed subject would write its
// key a second time. An empty optional only closes the open array.
void JsonReport::EnterSubject(std::optional<StatSubject> subject) {
  if (open_ == subject) return;
  if (open_) {
    file_.Write("\n  ]");
    (*open_ == StatSubject::kPilot ? pilots_written_ : squads_written_) = true;
  }
  open_ = subject;
  if (!subject) return;
  // Squads with no pilots before them: the empty pilot array goes first to keep the order of the
  // keys, and the flag stops End from adding it again.
  if (*subject == StatSubject::kSquad && !pilots_written_) {
    file_.Write(",\n  \"pilot_lists\": []");
    pilots_written_ = true;
  }
  file_.Write(*subject == StatSubject::kPilot ? ",\n  \"pilot_lists\": ["
                                              : ",\n  \"squad_lists\": [");
  first_list_ = true;
}

void JsonReport::WriteList(const TopList& list, StatKind kind,
                           std::span<const StatFigures> figures) {
  const StatInfo& stat = Stat(kind);
  const bool pilots = stat.subject() == StatSubject::kPilot;
  EnterSubject(stat.subject());
  std::string out = first_list_ ? "\n" : ",\n";
  first_list_ = false;
  out += "    {\n      \"list\": " + JsonString(stat.json_key) + ",\n";
  out += "      \"title\": " + JsonString(stat.display_name) + ",\n";
  out += "      \"rows\": [";
  file_.Write(out);
  size_t rank = 0;
  for (const RankedEntry& row : list) {
    // Rows beyond the end of `figures` get a default StatFigures instead of a read past the span.
    const StatFigures known = rank < figures.size() ? figures[rank] : StatFigures();
    ++rank;
    out = rank == 1 ? "\n" : ",\n";
    out += "        {\"rank\": " + std::to_string(rank);
    out += ", \"name\": " + JsonString(run_->names.ToUtf8(row.Name.view()));
    if (pilots) out += ", \"squad\": " + JsonString(run_->names.ToUtf8(row.Squad.view()));
    out += ", \"value\": " +
           (IsDeathlessRatio(kind, known) ? std::string("null") : JsonNumber(row.Value));
    out += ", \"value_text\": " + JsonString(row.ValueText.view());
    out += ", \"figures\": " + FiguresObject(stat.figures, known) + "}";
    file_.Write(out);
  }
  // An empty list closes its bracket on the line where it opened: "rows": [].
  file_.Write(rank == 0 ? "]\n    }" : "\n      ]\n    }");
}

void JsonReport::End(const ReportContext& report) {
  // Has to come first: closing the open array also sets the flag tested next. A file with no list
  // at all still gets both keys, each with an empty array.
  EnterSubject(std::nullopt);
  std::string tail;
  if (!pilots_written_) tail += ",\n  \"pilot_lists\": []";
  if (!squads_written_) tail += ",\n  \"squad_lists\": []";
  file_.Write(tail + "\n}\n");
  report.reporter.Message() << "Writing '" << path_ << "' ...";
  report.reporter.EchoMessage();
  CloseReportFile(report, file_, path_);
  report.reporter.EchoText(" Done\n");
}

}  // namespace console
}  // namespace zs
