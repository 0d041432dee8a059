// The thread's message queue. While it is empty, GetMessageA runs the toolkit's event loop,
// whose handlers call window procedures directly or queue messages here.

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QEventLoop>
#include <deque>

#include "floating_point.hpp"
#include "layer.hpp"

namespace window_layer {

namespace {

std::deque<MSG> posted;
// WM_QUIT is a flag rather than a queued message: it comes once the queue is empty.
bool quit_posted = false;
int quit_code = 0;
QEventLoop* waiting = nullptr;

MSG make_message(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
  const QPoint cursor = QCursor::pos();
  return MSG{window,
             message,
             w_param,
             l_param,
             static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch()),
             POINT{cursor.x(), cursor.y()}};
}

void wake() {
  if (waiting != nullptr) waiting->quit();
}

bool wanted(const MSG& message, HWND window, UINT first, UINT last) {
  if (window != nullptr && message.hwnd != window) return false;
  return (first == 0 && last == 0) || (message.message >= first && message.message <= last);
}

}  // namespace

void post_message(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
  posted.push_back(make_message(window, message, w_param, l_param));
  wake();
}

}  // namespace window_layer

using namespace window_layer;

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT first, UINT last) {
  QuietFloatingPoint quiet;
  application();
  for (;;) {
    for (auto it = posted.begin(); it != posted.end(); ++it) {
      if (wanted(*it, window, first, last)) {
        *message = *it;
        posted.erase(it);
        return TRUE;
      }
    }
    if (quit_posted) {
      quit_posted = false;
      *message = make_message(nullptr, WM_QUIT, static_cast<WPARAM>(quit_code), 0);
      return FALSE;
    }
    QEventLoop loop;
    QEventLoop* const outer = waiting;
    waiting = &loop;
    loop.exec();
    waiting = outer;
  }
}

// Keys reach the menus and the frame through the toolkit, so no virtual-key message is ever
// queued and there is nothing to translate.
BOOL WINAPI TranslateMessage(const MSG*) {
  return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
  QuietFloatingPoint quiet;
  return send_message(message->hwnd, message->message, message->wParam, message->lParam);
}

void WINAPI PostQuitMessage(int exit_code) {
  QuietFloatingPoint quiet;
  quit_posted = true;
  quit_code = exit_code;
  wake();
}
