// Modal message boxes: the program's own, and the library's error reports.

#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>

#include "console_support/windowed.hpp"
#include "floating_point.hpp"
#include "layer.hpp"

namespace {

using namespace window_layer;

int show_box(HWND owner, const char* text, const char* caption, bool report) {
  QuietFloatingPoint quiet;
  application();
  QWidget* parent = is_window(owner) ? owner->frame : nullptr;
  QMessageBox box(QMessageBox::NoIcon,
                  QString::fromLocal8Bit(caption != nullptr ? caption : "Error"),
                  QString::fromLocal8Bit(text != nullptr ? text : ""), QMessageBox::Ok, parent);
  if (report) {
    // A report's lines are columns of hexadecimal digits: a fixed pitch keeps them aligned.
    box.setTextFormat(Qt::PlainText);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (auto* label = box.findChild<QLabel*>("qt_msgbox_label")) {
      label->setFont(fixed);
    } else {
      box.setFont(fixed);
    }
  }
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return IDOK;
}

void show_collected(const char* text, const char* caption) {
  show_box(nullptr, text, caption, true);
}

// Run-time error reports of the library appear as message boxes from the start.
const bool reports_in_boxes = (console_support::set_message_box(&show_collected), true);

}  // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT) {
  return show_box(owner, text, caption, false);
}
