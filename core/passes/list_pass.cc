/*
 * Runs a pilot or squad pass for either program: for each switched-on kind, in the order given,
 * collect fills the one state.top_list, which is written in the enabled forms before the next kind
 * needs it. The grouped page is begun before the first list and ended after the last. For the
 * console, TakeGatheredList moves a list gathered ahead into state.top_list and echoes its
 * progress.
 */
#include "core/passes/list_pass.h"

#include <string>
#include <utility>

#include "core/reports/group_page.h"
#include "core/reports/html_list.h"
#include "core/reports/text_list.h"

namespace zs {
namespace console {

void TakeGatheredList(ConsoleState& state, GatheredList& list, TopList::RowMaker make_row) {
  if (list.rows) {
    // The list keeps the storage the top list held, to be freed where the lists are.
    *list.rows = state.top_list.TakeRows(std::move(*list.rows));
  } else {
    state.top_list.TakeCandidates(std::move(list.candidates), std::move(make_row));
  }
  state.reporter.EchoText(Stat(list.kind).console_progress);
  // A list whose tenths count 3 echoes three dots between its progress text and Done.
  state.reporter.EchoText(std::string(list.tenths.Count(), '.'));
  state.reporter.EchoText(" Done\n");
}

void RunListPass(ConsoleState& state, StatSubject subject, std::span<const StatKind> order,
                 const std::function<void()>& before_lists,
                 const std::function<void(StatKind, std::vector<StatFigures>*)>& collect,
                 JsonReport* json) {
  const ExtractSettings::OutputSection& output = state.settings.Output;
  const ReportContext report = state.Report();
  GroupPage group;
  if (output.HTMLGroup) group.BeginGroupPage(report, subject);
  if (before_lists) before_lists();
  std::vector<StatFigures> figures;
  for (StatKind kind : order) {
    if (!Stat(kind).enabled.On(state.settings)) continue;
    // Without a JSON report, the null pointer tells collect that no raw figures are wanted.
    collect(kind, json != nullptr ? &figures : nullptr);
    if (output.Text) WriteTextList(report, state.top_list, kind);
    if (output.HTML) WriteHtmlList(report, state.top_list, kind);
    if (output.HTMLGroup) group.WriteGroupSection(report, state.top_list, kind);
    if (json != nullptr) json->WriteList(state.top_list, kind, figures);
  }
  if (output.HTMLGroup) group.EndGroupPage(report);
  state.top_list.ClearTopList();
}

}  // namespace console

namespace dialog {

bool RunListPass(DialogState& state, StatSubject subject, std::span<const StatKind> order,
                 const std::function<bool(StatKind)>& collect) {
  const ExtractSettings::OutputSection& output = state.settings.Output;
  const ListReport report{state.host, state.clock, state.settings.General.ScoreID,
                          state.settings.General.TopX};
  GroupPage group;
  if (output.HTMLGroup && !group.BeginGroupPage(state.files, report, state.settings, subject))
    return false;
  for (StatKind kind : order) {
    if (!Stat(kind).enabled.On(state.settings)) continue;
    // A false result skips only the writing of this kind; the loop goes on with the next.
    if (collect(kind)) {
      if (output.Text) WriteTextList(report, state.top_list, kind);
      if (output.HTML) WriteHtmlList(report, state.top_list, kind);
      if (output.HTMLGroup) group.WriteGroupSection(report, state.top_list, kind);
    }
    // Emptied even when collect returned false, so nothing it left behind reaches the next list.
    state.top_list.ClearTopList();
  }
  // Without a grouped page the pass returns true, whatever collect returned.
  return !output.HTMLGroup || group.EndGroupPage(report);
}

}  // namespace dialog
}  // namespace zs
