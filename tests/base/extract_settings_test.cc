#include "core/base/extract_settings.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace zs {
namespace {

using Member = bool& (*)(ExtractSettings&);

#define MEMBER(field) [](ExtractSettings& s) -> bool& { return s.field; }

// Each question's switches written out here rather than taken from the table, so that a switch
// left out of its group, or put into another, shows: the passes a question decides would be
// skipped, or run for nothing.
TEST(ExtractSettingsTest, EachQuestionIsOnWhenOneOfItsSwitchesIsAndOnlyThen) {
  const struct {
    const char* question;
    bool (ExtractSettings::*any)() const;
    std::vector<Member> switches;
  } cases[] = {
      {"AnyPilotList",
       &ExtractSettings::AnyPilotList,
       {MEMBER(User.DoTotalPoints), MEMBER(User.DoFlagPoints), MEMBER(User.DoKillPoints),
        MEMBER(User.DoAvgKill), MEMBER(User.DoWins), MEMBER(User.DoLosses), MEMBER(User.DoRatio),
        MEMBER(User.DoRating)}},
      {"AnySquadList",
       &ExtractSettings::AnySquadList,
       {MEMBER(Squad.DoTotalPoints), MEMBER(Squad.DoAvgPoints), MEMBER(Squad.DoAvgKill),
        MEMBER(Squad.DoWins), MEMBER(Squad.DoLosses), MEMBER(Squad.DoRatio),
        MEMBER(Squad.DoRating), MEMBER(Squad.DoMembers)}},
      {"AnyUsageFigure",
       &ExtractSettings::AnyUsageFigure,
       {MEMBER(Usage.DoActivePlayers), MEMBER(Usage.DoNewPlayers), MEMBER(Usage.DoAllPoints),
        MEMBER(Usage.DoAvgKill), MEMBER(Usage.DoAllFlagPoints), MEMBER(Usage.DoAllKillPoints),
        MEMBER(Usage.DoAllKills), MEMBER(Usage.DoAllPlayers), MEMBER(Usage.DoAllSquads)}},
      {"AnyListForm",
       &ExtractSettings::AnyListForm,
       {MEMBER(Output.Text), MEMBER(Output.HTML), MEMBER(Output.HTMLGroup), MEMBER(Output.JSON)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    // Every other on/off setting is on: none of them may answer for the group.
    ExtractSettings all_off;
    for (const SettingInfo& setting : kSettings) {
      if (const auto* on = std::get_if<SettingField<bool>>(&setting.field))
        on->get(all_off) = true;
    }
    for (Member member : c.switches) member(all_off) = false;
    EXPECT_FALSE((all_off.*c.any)());
    for (size_t i = 0; i < c.switches.size(); ++i) {
      SCOPED_TRACE(i);
      ExtractSettings one_on = all_off;
      c.switches[i](one_on) = true;
      EXPECT_TRUE((one_on.*c.any)());
    }
  }
}

#undef MEMBER

}  // namespace
}  // namespace zs
