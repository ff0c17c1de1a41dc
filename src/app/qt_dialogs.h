#pragma once

#include <QString>

#include "comm/dialogs.h"

class QWidget;

namespace velkor::app {

// Message boxes and file choosers shown with Qt.
class QtDialogs : public comm::Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
  void setParent(QWidget* parent) { m_parent = parent; }

  void inform(std::string_view text, std::string_view caption = {}) override;
  bool askOkCancel(std::string_view text, std::string_view caption = {}) override;
  bool askYesNo(std::string_view text, std::string_view caption = {}) override;
  std::optional<std::string> chooseOpenFile(std::string_view filter) override;
  std::optional<std::string> chooseSaveFile(std::string_view filter) override;

  // "Description (*.par)|*.PAR" as a Qt file-dialog filter.
  static QString qtFilter(std::string_view filter);

 private:
  QWidget* parentNow() const;
  QWidget* m_parent;
};

}  // namespace velkor::app
