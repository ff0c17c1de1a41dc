#include "app/application.h"

#include <QMessageBox>

#include <exception>

namespace velkor::app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // The title is not set as the display name: window captions stay exactly as designed.
  setApplicationName(QStringLiteral("velkor"));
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
  QMessageBox::critical(activeWindow(), QString::fromUtf8(kApplicationTitle), text);
  m_showingError = false;
}

}  // namespace velkor::app
