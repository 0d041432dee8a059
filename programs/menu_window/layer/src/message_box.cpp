// Modal message boxes: the program's own, and the library's error reports.

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>

#include "console_support/windowed.hpp"
#include "floating_point.hpp"
#include "layer.hpp"

namespace {

using namespace window_layer;

// The desktop's fixed font where it is fixed pitch; fontconfig's "monospace" may be a family
// that also holds glyphs of other widths (Noto Sans Mono), and then the first installed family
// that is. A family name may be an alias of that same font, so each is tried as it resolves.
QFont fixed_pitch_font() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (QFontInfo(font).fixedPitch()) return font;
  for (const QString& family : QFontDatabase::families()) {
    if (!QFontDatabase::isFixedPitch(family) || QFontDatabase::isPrivateFamily(family)) continue;
    QFont candidate = font;
    candidate.setFamilies({family});
    if (QFontInfo(candidate).fixedPitch()) return candidate;
  }
  return font;
}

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
    const QFont fixed = fixed_pitch_font();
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
