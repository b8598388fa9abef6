/*
 * Builds the three database files of a tiny zone and the report texts that an extraction from them
 * must give. WriteSmallZone encodes the records and writes them, while the Zone...Text and page
 * functions return fixed expectations, passed through WithCrLf for their line ends. Nothing here
 * computes a report from the records, so a change to a record means working out the affected texts
 * again by hand. The run date in the reports is kZoneNow, so the program under test must run at
 * that time in UTC.
 */
#include "tests/dialog/small_zone.h"

#include "core/db/records.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"
#include "tools/zonegen/zone_writer.h"

namespace zs::testing {
namespace {

// 994498241 - 2592000 = 991906241, which fits the 32 bits of the records' times.
constexpr uint32_t kThirtyDaysAgo = kZoneNow - 30 * 86400;

std::string PilotBytes(uint32_t id, const char* name, uint32_t squad, uint32_t created,
                       uint32_t last_seen) {
  PilotRecord pilot;
  pilot.UserID = id;
  pilot.Name = NameText(std::string_view(name));
  pilot.SquadID = squad;
  pilot.Created = created;
  pilot.LastSeen = last_seen;
  return EncodePilotRecord(pilot, 0xAA);
}

std::string SquadBytes(uint32_t id, const char* name) {
  SquadRecord squad;
  squad.SquadID = id;
  squad.Name = NameText(std::string_view(name));
  return EncodeSquadRecord(squad, 0xAA);
}

std::string ScoreBytes(uint32_t number, uint32_t score_id, uint32_t user, uint16_t kills,
                       uint16_t deaths, uint32_t kill_points, uint32_t flag_points) {
  // The record is filled by position, so the order must be that of ScoreRecord's members. Two
  // swapped numbers of the same type would compile without notice.
  return EncodeScoreRecord(
      ScoreRecord{number, score_id, user, kills, deaths, kill_points, flag_points}, 0xAA);
}

// A printf "%-24s" field.
std::string Cell(const std::string& text) { return text + std::string(24 - text.size(), ' '); }

// One list's section of the grouped pilot page; `rows` are its "<TR><TD>..." lines.
std::string Section(const std::string& name, const std::string& rows) {
  // The anchor repeats the list's title exactly, because the links at the top of the page point to
  // that name.
  return "<A NAME=\"" + name + "\"><H3>Top 100 " + name +
         "</H3>\n"
         "<TABLE BORDER=1>\n"
         "<TR><TH>Rank<TH>Name<TH>Squad<TH>Value\n" +
         rows +
         "</TABLE>\n\n<P>\n\n"
         "<A HREF=\"stats_pilot.html#Top\">Back to top</A>";
}

}  // namespace

void WriteSmallZone(const std::string& folder) {
  // Squad 5 has no pilot in user.dat but still counts in the usage report's total of 3 squads.
  WriteFile(folder + "/squad.dat",
            SquadBytes(1, "Red") + SquadBytes(2, "B&B") + SquadBytes(5, "Idle"));
  // Bob lies exactly on the limit of the 30 days and Cy one second before it, so a comparison that
  // is off by one shows in the counts. Cy's squad 9 is missing from squad.dat, so the reports
  // print a blank for its name.
  WriteFile(folder + "/user.dat",
            PilotBytes(1, "Ann", 1, 900000000, kZoneNow - 100) +
                PilotBytes(2, "Bob", 2, kThirtyDaysAgo, kThirtyDaysAgo) +
                PilotBytes(3, "Cy<", 9, kThirtyDaysAgo - 1, kThirtyDaysAgo - 1) +
                PilotBytes(4, "Dee", 1, 994000000, 994000000));
  // Record 3 belongs to score ID 4 and record 5 to pilot 77, who is not in user.dat. Neither shows
  // up in the lists for score ID 3, but both count in the usage figures.
  WriteFile(folder + "/score.dat",
            ScoreBytes(1, 3, 1, 10, 5, 1000, 200) + ScoreBytes(2, 3, 2, 5, 0, 300, 500) +
                ScoreBytes(3, 4, 1, 7, 7, 70, 7) + ScoreBytes(4, 3, 3, 2, 6, 50, 0) +
                ScoreBytes(5, 3, 77, 1, 1, 9, 9));
}

// Total points are kill points plus flag points: Ann 1000 + 200 = 1200, Bob 300 + 500 = 800, Cy 50
// + 0 = 50. The 3 after the limit of 100 is the number of pilots listed. Names stay as they are in
// plain text, whereas the HTML page escapes "&" and "<".
std::string ZoneTopPointsText() {
  return WithCrLf(
      "****** R A N K M E R E  v1.46 ******\n"
      "by Quillvane\n"
      "\n"
      "OutFile:\tTopPts.txt\n"
      "Run Date: \t07/07/01 09:30:41\n"
      "ScoreID: \t3\n"
      "Top list:\t100 (3)\n"
      "\n"
      "Rank\t" + Cell("Name") + "\t" + Cell("Squad") + "\tValue\n"
      "\n"
      "   1\t" + Cell("Ann") + "\t" + Cell("Red") + "\t1200\n"
      "   2\t" + Cell("Bob") + "\t" + Cell("B&B") + "\t800\n"
      "   3\t" + Cell("Cy<") + "\t" + Cell(" ") + "\t50\n");
}

// The links and the sections must name the same lists in the same order. Cy's 2 kills are below
// the minimum of 4, which keeps him out of the last three lists only. Average Kill is kill points
// by kills: Ann 1000 / 10 = 100.00, Bob 300 / 5 = 60.00.
std::string ZonePilotGroupPage() {
  return WithCrLf(
      "<HTML>\n"
      "\n"
      "<HEAD>\n"
      "\t<TITLE>Rankmere Results</TITLE>\n"
      "</HEAD>\n"
      "\n"
      "<BODY>\n"
      "<A NAME=\"Top\">\n"
      "<H1>Pilot Statistics</H1>\n"
      "<P>\n"
      "<A HREF=\"stats_pilot.html#Total Points\">Total Points</A><BR>\n"
      "<A HREF=\"stats_pilot.html#Kill Points\">Kill Points</A><BR>\n"
      "<A HREF=\"stats_pilot.html#Flag Points\">Flag Points</A><BR>\n"
      "<A HREF=\"stats_pilot.html#Wins\">Wins</A><BR>\n"
      "<A HREF=\"stats_pilot.html#Losses\">Losses</A><BR>\n"
      "<A HREF=\"stats_pilot.html#Ratio\">Ratio</A><BR>\n"
      "<A HREF=\"stats_pilot.html#Average Kill\">Average Kill</A><BR>\n"
      "<A HREF=\"stats_pilot.html#Rating\">Rating</A><BR>\n" +
      Section("Total Points",
              "<TR><TD>1<TD>Ann<TD>Red<TD>1200\n"
              "<TR><TD>2<TD>Bob<TD>B&amp;B<TD>800\n"
              "<TR><TD>3<TD>Cy&lt;<TD> <TD>50\n") +
      Section("Kill Points",
              "<TR><TD>1<TD>Ann<TD>Red<TD>1000\n"
              "<TR><TD>2<TD>Bob<TD>B&amp;B<TD>300\n"
              "<TR><TD>3<TD>Cy&lt;<TD> <TD>50\n") +
      Section("Flag Points",
              "<TR><TD>1<TD>Bob<TD>B&amp;B<TD>500\n"
              "<TR><TD>2<TD>Ann<TD>Red<TD>200\n"
              "<TR><TD>3<TD>Cy&lt;<TD> <TD>0\n") +
      Section("Wins",
              "<TR><TD>1<TD>Ann<TD>Red<TD>10\n"
              "<TR><TD>2<TD>Bob<TD>B&amp;B<TD>5\n"
              "<TR><TD>3<TD>Cy&lt;<TD> <TD>2\n") +
      Section("Losses",
              "<TR><TD>1<TD>Cy&lt;<TD> <TD>6\n"
              "<TR><TD>2<TD>Ann<TD>Red<TD>5\n"
              "<TR><TD>3<TD>Bob<TD>B&amp;B<TD>0\n") +
      // Cy has too few kills for the lists that divide by them; Bob, without deaths, leads.
      Section("Ratio",
              "<TR><TD>1<TD>Bob<TD>B&amp;B<TD>----\t(5/0)\n"
              "<TR><TD>2<TD>Ann<TD>Red<TD>2.000\t(10/5)\n") +
      Section("Average Kill",
              "<TR><TD>1<TD>Ann<TD>Red<TD>100.00\n"
              "<TR><TD>2<TD>Bob<TD>B&amp;B<TD>60.00\n") +
      // Ann: 10 × (1000 + 10 × 5) / 110 = 95.4; Bob: 10 × (300 + 10 × 5) / 105 = 33.3.
      Section("Rating",
              "<TR><TD>1<TD>Ann<TD>Red<TD>95\n"
              "<TR><TD>2<TD>Bob<TD>B&amp;B<TD>33\n"));
}

// Only the period's line and its two counts vary with the caller. The rest follows from the files:
// 1429 + 716 = 2145 total points, and 1429 / 25 = 57.16 for the average kill.
std::string ZoneUsageText(const std::string& since, int active, int fresh) {
  // Every score record counts, whatever its score ID or pilot: 25 kills, 1429 kill points and
  // 716 flag points.
  return WithCrLf(
      "****** R A N K M E R E  v1.46 ******\n"
      "by Quillvane\n"
      "\n"
      "OutFile:\tUsage.txt\n"
      "Run Date: \t07/07/01 09:30:41\n"
      "\n"
      "Total Players:\t4\n"
      "Since " + since + ":\n"
      "   Active Plyrs:\t" + std::to_string(active) + "\n"
      "   New Players:\t" + std::to_string(fresh) + "\n"
      "Total Squads:\t3\n"
      "Total Points:\t2145\n"
      "Kill Points:\t\t1429\n"
      "Flag Points:\t\t716\n"
      "Total Kills:\t\t25\n"
      "Avg Kill:\t\t57.16\n");
}

}  // namespace zs::testing
