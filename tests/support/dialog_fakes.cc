/*
 * Writes window calls as text into the one call list of the embedded host, so their order can be
 * checked across kinds of call. A flag follows whether the progress window is open and turns calls
 * made at the wrong time into test failures.
 */
#include "tests/support/dialog_fakes.h"

#include <gtest/gtest.h>

namespace zs::testing {

void RecordingWindowSystem::SetCaption(std::string_view caption) {
  // The failure does not end the call: the caption is still recorded, so the list stays complete.
  if (!progress_open) ADD_FAILURE() << "caption without a progress window: " << caption;
  host.SetCaption(caption);
}

void RecordingWindowSystem::SetBar(int position) {
  if (!progress_open) ADD_FAILURE() << "bar without a progress window: " << position;
  // Both ends are allowed: 0 and 100 pass, -1 and 101 fail.
  if (position < 0 || position > 100) ADD_FAILURE() << "bar outside 0..100: " << position;
  host.SetBar(position);
}

void RecordingWindowSystem::ShowMessage(std::string_view text, std::string_view caption,
                                        MessageIcon icon) {
  host.ShowMessage(text, caption, icon);
}

void RecordingWindowSystem::OpenProgressWindow(std::string_view title) {
  if (progress_open) ADD_FAILURE() << "progress window opened twice";
  progress_open = true;
  host.calls.push_back("open " + std::string(title));
}

void RecordingWindowSystem::CloseProgressWindow() {
  if (!progress_open) ADD_FAILURE() << "progress window closed without being open";
  progress_open = false;
  host.calls.push_back("close");
}

std::optional<std::string> RecordingWindowSystem::PickFile(const dialog::PickerRequest& request) {
  // Copies the request's texts into strings, so the record does not depend on how long the request
  // lives.
  picks.push_back(RecordedPick{std::string(request.title), std::string(request.filter),
                               std::string(request.default_suffix),
                               std::string(request.initial_name), std::string(request.folder)});
  host.calls.push_back("pick " + std::string(request.title));
  return pick_answer;
}

void RecordingWindowSystem::FocusControl(dialog::ControlId id) {
  host.calls.push_back("focus " + std::to_string(static_cast<int>(id)));
}

// Filters a copy by the leading "bar " word; `host.calls` keeps the positions.
std::vector<std::string> RecordingWindowSystem::Events() const {
  std::vector<std::string> events;
  for (const std::string& call : host.calls)
    if (!call.starts_with("bar ")) events.push_back(call);
  return events;
}

}  // namespace zs::testing
