#include "app/qt_dialogs.h"

#include <QApplication>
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
  QMessageBox::information(parentNow(), captionOf(caption), qs(text), QMessageBox::Ok);
}

bool QtDialogs::askOkCancel(std::string_view text, std::string_view caption) {
  return QMessageBox::question(parentNow(), captionOf(caption), qs(text),
                               QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool QtDialogs::askYesNo(std::string_view text, std::string_view caption) {
  return QMessageBox::question(parentNow(), captionOf(caption), qs(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString QtDialogs::qtFilter(std::string_view filter) {
  // "description|pattern", or several such pairs joined by bars.
  QStringList parts = qs(filter).split('|');
  if (parts.size() < 2) return qs(filter);
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1];
    // Both cases of the extension: files written on other systems may use either.
    const QString lower = pattern.toLower();
    if (lower != pattern) pattern += ' ' + lower;
    const QString upper = parts[i + 1].toUpper();
    if (upper != parts[i + 1] && upper != pattern) pattern += ' ' + upper;
    filters << parts[i] + " (" + pattern + ")";
  }
  return filters.join(";;");
}

QWidget* QtDialogs::parentNow() const {
  // Over the modal window in front (the recorder, the port setup dialog), else the main window.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return m_parent;
}

std::optional<std::string> QtDialogs::chooseOpenFile(std::string_view filter) {
  const QString name = QFileDialog::getOpenFileName(parentNow(), {}, {}, qtFilter(filter));
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

std::optional<std::string> QtDialogs::chooseSaveFile(std::string_view filter) {
  // The overwrite question is the caller's ("Over write file : ").
  const QString name = QFileDialog::getSaveFileName(parentNow(), {}, {}, qtFilter(filter), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

}  // namespace velkor::app
