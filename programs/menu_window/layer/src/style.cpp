// The look of the layer's windows, the same on every desktop: a light window with a menu bar
// whose mnemonics are underlined and whose title in keyboard use is highlighted.

#include <QApplication>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include "layer.hpp"

namespace window_layer {

namespace {

class WindowStyle : public QProxyStyle {
 public:
  WindowStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* answer) const override {
    // Alt pressed and let go alone enters the bar; mnemonics are underlined from the start.
    if (hint == SH_MenuBar_AltKeyNavigation || hint == SH_UnderlineShortcut) return 1;
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }

  // The toolkit marks the title that the keyboard is on (after F10, a lone Alt, or Esc from
  // its pull-down) as selected but not pressed, which Fusion leaves unmarked: it is drawn as
  // the title of an open pull-down is.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && item != nullptr && (item->state & State_Selected) &&
        widget != nullptr && widget->hasFocus()) {
      QStyleOptionMenuItem pressed = *item;
      pressed.state |= State_Sunken;
      QProxyStyle::drawControl(element, &pressed, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

}  // namespace

void use_window_style(QApplication& app) {
  // Neither the desktop's style and colours nor QT_STYLE_OVERRIDE: a dark or third-party
  // style would put a dark bar over the white client area, and may hide the mnemonics or
  // take the keys that move along the bar.
  auto* style = new WindowStyle;
  QApplication::setStyle(style);
  app.setPalette(style->standardPalette());
}

}  // namespace window_layer
