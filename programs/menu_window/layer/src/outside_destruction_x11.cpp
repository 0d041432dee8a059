// On X11 any client may destroy another's window (xdotool windowclose does). The toolkit takes
// no note of it: the window would stay open in the program's view, and its loop run for ever.

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QMetaObject>

#include "layer.hpp"

namespace window_layer {

namespace {

class OutsideDestruction : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks an event that another client sent.
    if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
    const WId native = static_cast<const xcb_destroy_notify_event_t*>(message)->window;
    // After the toolkit has done with the event, from its loop as any other message.
    QMetaObject::invokeMethod(
        qApp, [native] { destroyed_from_outside(native); }, Qt::QueuedConnection);
    return false;
  }
};

}  // namespace

void watch_for_outside_destruction(QApplication& app) {
  if (QGuiApplication::platformName() != "xcb") return;
  static OutsideDestruction filter;
  app.installNativeEventFilter(&filter);
}

}  // namespace window_layer
