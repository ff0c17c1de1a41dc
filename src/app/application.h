#pragma once

#include <QApplication>

namespace velkor::app {

// The application object: an error that escapes an event handler is shown in a message box
// instead of ending the program.
class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void showError(const QString& text);
  bool m_showingError = false;
};

}  // namespace velkor::app
