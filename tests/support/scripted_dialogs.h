#pragma once

// Message boxes and file choosers that answer as the test says, at once, and keep what they were
// shown.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comm/dialogs.h"

namespace velkor::testing {

class ScriptedDialogs : public comm::Dialogs {
 public:
  void inform(std::string_view text, std::string_view caption) override {
    informed.emplace_back(text);
    captions.emplace_back(caption);
  }
  bool askOkCancel(std::string_view text, std::string_view) override {
    asked.emplace_back(text);
    return answer;
  }
  bool askYesNo(std::string_view text, std::string_view) override {
    asked.emplace_back(text);
    return answer;
  }
  std::optional<std::string> chooseOpenFile(std::string_view) override { return file; }
  std::optional<std::string> chooseSaveFile(std::string_view) override { return file; }

  // Nothing was shown at all.
  bool silent() const { return informed.empty() && asked.empty(); }
  // The first text shown, for a failure message.
  std::string first() const {
    return !informed.empty() ? informed.front() : !asked.empty() ? asked.front() : std::string();
  }

  std::vector<std::string> informed;  // plain messages
  std::vector<std::string> captions;  // their captions, empty for the program's title
  std::vector<std::string> asked;     // OK/Cancel and Yes/No questions
  bool answer = true;                 // OK or Yes
  std::optional<std::string> file;    // the file chosen; nothing: cancelled
};

}  // namespace velkor::testing
