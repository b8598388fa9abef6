/*
 * Holds the rules that kSquadStats points to but that are not inline: the console ratio text, and
 * the dialog program's candidate tests and value texts. A row pairs a candidate test with a value
 * function, and its text function then receives both the squad and that value. The count texts
 * ignore the double and print the record's own integers.
 */
#include "core/stats/squad_stats.h"

#include <cinttypes>
#include <cmath>

#include "core/base/string_printf.h"

namespace zs {
namespace squad_stats_detail {
namespace {

std::string Unsigned(uint64_t value) { return std::to_string(value); }

}  // namespace

void ConsoleRatio(const SquadRecord& s, double value, MessageBuffer& message) {
  // Here `value` is kills plus kDeathlessBonus, a sort key and no ratio, so 12 kills without
  // deaths print as "--- (12/0)".
  if (s.TotalDeaths == 0) {
    message << "--- (" << s.TotalKills << "/" << s.TotalDeaths << ")";
    return;
  }
  ConsoleFixed<3>(s, value, message);
}

bool DialogWithPoints(const SquadRecord& s, SquadBounds) { return Points(s) > 0; }
bool DialogWithKills(const SquadRecord& s, SquadBounds) { return s.TotalKills >= 1; }
bool DialogWithDeaths(const SquadRecord& s, SquadBounds) { return s.TotalDeaths >= 1; }
bool DialogWithMembers(const SquadRecord& s, SquadBounds) { return s.MemberCount >= 1; }

bool DialogClearsBounds(const SquadRecord& s, SquadBounds bounds) {
  return s.MemberCount > bounds.min_members && s.TotalKills > bounds.min_kills;
}

bool DialogWithAveragePoints(const SquadRecord& s, SquadBounds bounds) {
  return DialogClearsBounds(s, bounds) && AveragePoints(s) > 0;
}

std::string DialogPoints(const SquadRecord&, double value) {
  return StringPrintf("%.0lf", value);
}

std::string DialogAverage(const SquadRecord&, double value) {
  return StringPrintf("%.2lf", value);
}

std::string DialogKills(const SquadRecord& s, double) { return Unsigned(s.TotalKills); }

std::string DialogDeaths(const SquadRecord& s, double) { return Unsigned(s.TotalDeaths); }

std::string DialogRatio(const SquadRecord& s, double value) {
  if (s.TotalDeaths == 0) return "----\t(" + Unsigned(s.TotalKills) + "/0)";
  return StringPrintf("%.3f", value) + "\t(" + Unsigned(s.TotalKills) + "/" +
         Unsigned(s.TotalDeaths) + ")";
}

// Recomputes the rating because the value passed in is already truncated: 79.6 sorts as 79 but
// prints as 80.
std::string DialogRatingText(const SquadRecord& s, double) {
  return StringPrintf("%.0f", SquadRating(s));
}

std::string DialogMembers(const SquadRecord& s, double) { return Unsigned(s.MemberCount); }

}  // namespace squad_stats_detail
}  // namespace zs
