// Modal message boxes: the program's own, and the library's error reports.

#include <QMessageBox>

#include "console_support/windowed.hpp"
#include "floating_point.hpp"
#include "layer.hpp"

namespace {

void show_collected(const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_OK);
}

// Run-time error reports of the library appear as message boxes from the start.
const bool reports_in_boxes = (console_support::set_message_box(&show_collected), true);

}  // namespace

using namespace window_layer;

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT) {
  QuietFloatingPoint quiet;
  application();
  QWidget* parent = is_window(owner) ? owner->frame : nullptr;
  QMessageBox box(QMessageBox::NoIcon,
                  QString::fromLocal8Bit(caption != nullptr ? caption : "Error"),
                  QString::fromLocal8Bit(text != nullptr ? text : ""), QMessageBox::Ok, parent);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return IDOK;
}
