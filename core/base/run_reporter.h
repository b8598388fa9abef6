// How the console program's steps report: progress goes out through EchoText and EchoMessage,
// messages, paths and value texts are composed in the one MessageBuffer, and every error ends
// the run through FatalError. The command-line front end implements the destinations; tests
// record them.
#pragma once

#include <string>
#include <string_view>

#include "core/base/message_buffer.h"

namespace zs {

class RunReporter {
 public:
  virtual ~RunReporter() = default;

  // Writes a fixed text to wherever progress goes.
  virtual void EchoText(std::string_view text) = 0;

  // Reports the error and ends the run with exit status 1. It does not return: the run is
  // unwound to its driver, which releases what it holds.
  [[noreturn]] virtual void FatalError(std::string_view text) = 0;

  // A note for the operator beside the progress, never in it: what a file or folder named in
  // `text` did to the run, or why it failed ("<file>: <what>" or "<file>:<line>: <what>").
  virtual void Diagnose(std::string_view text) { (void)text; }

  MessageBuffer& Message() { return message_; }

  // Echoes the composed message, then empties the buffer.
  void EchoMessage() {
    EchoText(message_.Text());
    message_.Clear();
  }

  // Hands out the composed text and empties the buffer.
  std::string TakeMessage() {
    std::string text(message_.Text());
    message_.Clear();
    return text;
  }

  void ClearMessage() { message_.Clear(); }

 private:
  MessageBuffer message_;
};

}  // namespace zs
