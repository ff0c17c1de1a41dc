#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velkor::comm {

// Message boxes and file choosers, as the screens need them. The program shows real dialogs;
// tests install one that answers as the test says. Texts are UTF-8.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A plain message with one OK button; an empty caption takes the application's title.
  virtual void inform(std::string_view text, std::string_view caption = {}) = 0;
  // True for OK, false for Cancel.
  virtual bool askOkCancel(std::string_view text, std::string_view caption = {}) = 0;
  // True for Yes, false for No.
  virtual bool askYesNo(std::string_view text, std::string_view caption = {}) = 0;
  // A file to open or to save, with a filter "description|pattern"; nothing when cancelled.
  virtual std::optional<std::string> chooseOpenFile(std::string_view filter) = 0;
  virtual std::optional<std::string> chooseSaveFile(std::string_view filter) = 0;
};

}  // namespace velkor::comm
