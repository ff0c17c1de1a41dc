#include "app/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "app/application.h"

namespace velkor::app {

namespace {
QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
QString captionOf(std::string_view caption) {
  return caption.empty() ? QString::fromUtf8(kApplicationTitle) : qs(caption);
}
}  // namespace

void QtDialogs::inform(std::string_view text, std::string_view caption) {
  QMessageBox::information(m_parent, captionOf(caption), qs(text), QMessageBox::Ok);
}

bool QtDialogs::askOkCancel(std::string_view text, std::string_view caption) {
  return QMessageBox::question(m_parent, captionOf(caption), qs(text),
                               QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool QtDialogs::askYesNo(std::string_view text, std::string_view caption) {
  return QMessageBox::question(m_parent, captionOf(caption), qs(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString QtDialogs::qtFilter(std::string_view filter) {
  const auto bar = filter.find('|');
  if (bar == std::string_view::npos) return qs(filter);
  const QString description = qs(filter.substr(0, bar));
  QString pattern = qs(filter.substr(bar + 1));
  // Both cases of the extension: files written on other systems may use either.
  const QString lower = pattern.toLower();
  if (lower != pattern) pattern += ' ' + lower;
  return description + " (" + pattern + ")";
}

std::optional<std::string> QtDialogs::chooseOpenFile(std::string_view filter) {
  const QString name = QFileDialog::getOpenFileName(m_parent, {}, {}, qtFilter(filter));
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

std::optional<std::string> QtDialogs::chooseSaveFile(std::string_view filter) {
  // The overwrite question is the caller's ("Over write file : ").
  const QString name = QFileDialog::getSaveFileName(m_parent, {}, {}, qtFilter(filter), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

}  // namespace velkor::app
