// The toolkit's application object, and what happens when there is no display for it.

#include <QApplication>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "floating_point.hpp"
#include "layer.hpp"
#include "window_layer.hpp"

namespace window_layer {

namespace {

QString first_complaint;

// While the toolkit starts, its complaints are held back: when it cannot open a display it
// ends in a fatal message, and the user gets one line instead of the toolkit's abort.
void while_starting(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtFatalMsg) {
    if (first_complaint.isEmpty()) first_complaint = text;
    return;
  }
  const QString reason =
      (first_complaint.isEmpty() ? text : first_complaint).section(QChar('\n'), 0, 0).trimmed();
  std::fprintf(stderr, "%s: cannot open a display for the window: %s\n",
               program_invocation_short_name, reason.toLocal8Bit().constData());
  std::fflush(stderr);
  std::_Exit(1);
}

void before_toolkit_teardown() {
  quiet_floating_point_from_now_on();
}

QApplication* create_application() {
  static int argc = 1;
  static char* argv[] = {program_invocation_short_name, nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(&while_starting);
  auto* app = new QApplication(argc, argv);
  qInstallMessageHandler(previous);
  // The window's end is the program's business (WM_DESTROY), not the toolkit's.
  app->setQuitOnLastWindowClosed(false);
  use_window_style(*app);
  watch_for_outside_destruction(*app);
  // The program exits with its traps on; the toolkit's static objects are destroyed after it.
  std::atexit(&before_toolkit_teardown);
  return app;
}

}  // namespace

QApplication& application() {
  static QApplication* const app = create_application();
  return *app;
}

void start() {
  QuietFloatingPoint quiet;
  application();
}

}  // namespace window_layer
