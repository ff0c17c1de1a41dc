#pragma once

#include <QApplication>

namespace velkor::app {

// The program's title: the caption of a message box that names none. It is deliberately not Qt's
// application display name, which the platform would append to every window's caption.
inline constexpr char kApplicationTitle[] = "Velkor controller communication utility";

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
