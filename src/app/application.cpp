#include "app/application.h"

#include <QMessageBox>

#include <exception>

namespace velkor::app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("velkor"));
  setApplicationDisplayName(QStringLiteral("Velkor controller communication utility"));
  // Kept as the program's help text; no command opens help.
  setProperty("helpFile", QStringLiteral("Velkor temperature controller (DUAX series) program"));
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    showError(QString::fromUtf8(error.what()));
  } catch (...) {
    showError(QString());
  }
  return false;
}

void Application::showError(const QString& text) {
  if (m_showingError) return;  // an error inside the error box itself is not shown again
  m_showingError = true;
  QMessageBox::critical(activeWindow(), applicationDisplayName(), text);
  m_showingError = false;
}

}  // namespace velkor::app
