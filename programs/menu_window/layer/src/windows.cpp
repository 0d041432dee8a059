// Window classes, windows, painting and the stock objects they use.

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPaintEvent>
#include <QScreen>
#include <QShortcut>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <set>

#include "floating_point.hpp"
#include "layer.hpp"
#include "window_layer.hpp"

namespace window_layer {

namespace {

std::vector<std::unique_ptr<WindowClass>> classes;
std::vector<std::unique_ptr<HWND__>> windows;
std::set<HWND> live_windows;
bool creation_refused = false;
// How long a window just shown may take to reach the screen before UpdateWindow paints.
constexpr int exposure_wait_ms = 2000;

HICON__ application_icon{32512};
HICON__ arrow_cursor{32512};

HBRUSH__ stock_brushes[] = {
    {qRgb(255, 255, 255), false},  // WHITE_BRUSH
    {qRgb(192, 192, 192), false},  // LTGRAY_BRUSH
    {qRgb(128, 128, 128), false},  // GRAY_BRUSH
    {qRgb(64, 64, 64), false},     // DKGRAY_BRUSH
    {qRgb(0, 0, 0), false},        // BLACK_BRUSH
    {qRgb(0, 0, 0), true},         // NULL_BRUSH
};

// Class names compare without regard to case.
bool same_name(const std::string& a, const char* b) {
  const std::string other(b);
  return std::equal(a.begin(), a.end(), other.begin(), other.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

const WindowClass* find_class(const char* name) {
  for (const auto& window_class : classes) {
    if (same_name(window_class->name, name)) return window_class.get();
  }
  return nullptr;
}

const HBRUSH__* stock_brush(HBRUSH brush) {
  for (const auto& stock : stock_brushes) {
    if (brush == &stock) return &stock;
  }
  return nullptr;
}

Qt::WindowFlags frame_flags(DWORD style) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
  if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

// Hides the window, then tells its procedure, as the default handling of WM_CLOSE does.
void destroy_window(HWND window) {
  window->frame->hide();
  send_message(window, WM_DESTROY, 0, 0);
  live_windows.erase(window);
  window->frame->deleteLater();
}

// Gives up once the window is hidden or destroyed meanwhile.
void wait_until_exposed(HWND window) {
  QWindow* const native = window->frame->windowHandle();
  QElapsedTimer waited;
  waited.start();
  while (native != nullptr && !native->isExposed() && waited.elapsed() < exposure_wait_ms) {
    // Neither the user's input nor timers: only the window reaching the screen.
    QCoreApplication::processEvents(
        QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers, 10);
    if (!is_window(window) || !native->isVisible()) return;
    if (!native->isExposed()) QThread::msleep(2);
  }
}

void activate(QWidget& frame) {
  frame.raise();
  frame.activateWindow();
}

void show_without_activating(QWidget& frame, bool normal) {
  frame.setAttribute(Qt::WA_ShowWithoutActivating, true);
  if (normal) {
    frame.showNormal();
  } else {
    frame.show();
  }
  frame.setAttribute(Qt::WA_ShowWithoutActivating, false);
}

}  // namespace

ClientArea::ClientArea(HWND window) : window_(window) {
  // The background is the class brush, laid by BeginPaint, and nothing else.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  // Without CS_HREDRAW and CS_VREDRAW only the newly uncovered part is painted on a resize.
  const UINT redraw = CS_HREDRAW | CS_VREDRAW;
  setAttribute(Qt::WA_StaticContents, (window->window_class->style & redraw) != redraw);
  if (window->window_class->cursor != nullptr) setCursor(Qt::ArrowCursor);
}

void ClientArea::paintEvent(QPaintEvent* event) {
  ++window_->paints;
  window_->paint_event = event;
  send_message(window_, WM_PAINT, 0, 0);
  // A procedure that forgot EndPaint still leaves the painter closed with the event.
  window_->paint.reset();
  window_->paint_event = nullptr;
}

TopLevel::TopLevel(HWND window) : window_(window) {
  // Alt+F4 closes the window also where the window manager does not bind it.
  auto* close_key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
  QObject::connect(close_key, &QShortcut::activated, this, &QWidget::close);
}

// F10 enters the menu bar, and leaves it, as a press and release of Alt alone does: the first
// title highlighted, Down or Enter opening its pull-down, Esc leaving.
void TopLevel::keyPressEvent(QKeyEvent* event) {
  auto* bar = qobject_cast<QMenuBar*>(menuWidget());
  if (event->key() != Qt::Key_F10 || event->modifiers() != Qt::NoModifier || bar == nullptr) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  // The bar has no call of its own for this: it watches the window's keys for a lone Alt.
  QKeyEvent override_alt(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
  QKeyEvent press_alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QKeyEvent release_alt(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
  for (QKeyEvent* alt : {&override_alt, &press_alt, &release_alt}) {
    QCoreApplication::sendEvent(this, alt);
  }
}

void TopLevel::closeEvent(QCloseEvent* event) {
  // The close box, the window menu's Close and Alt+F4 are the procedure's to handle; the
  // default handling destroys the window.
  event->ignore();
  if (is_window(window_)) send_message(window_, WM_CLOSE, 0, 0);
}

LRESULT send_message(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
  if (!is_window(window)) return 0;
  ProgramFloatingPoint program;
  return window->window_class->procedure(window, message, w_param, l_param);
}

bool is_window(HWND window) {
  return live_windows.count(window) != 0;
}

void destroyed_from_outside(WId native) {
  const auto found = std::find_if(live_windows.begin(), live_windows.end(), [native](HWND window) {
    return window->frame->internalWinId() == native;
  });
  if (found == live_windows.end()) return;
  const HWND window = *found;
  // Its native window is gone already: the frame goes without being hidden first.
  send_message(window, WM_DESTROY, 0, 0);
  live_windows.erase(window);
  window->frame->deleteLater();
}

void refuse_window_creation(bool refuse) {
  creation_refused = refuse;
}

}  // namespace window_layer

using namespace window_layer;

// The program carries no resources: only the predefined icon and cursor exist.
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR icon_name) {
  return instance == nullptr && icon_name == IDI_APPLICATION ? &application_icon : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursor_name) {
  return instance == nullptr && cursor_name == IDC_ARROW ? &arrow_cursor : nullptr;
}

HGDIOBJ WINAPI GetStockObject(int object) {
  if (object < WHITE_BRUSH || object > NULL_BRUSH) return nullptr;
  return &stock_brushes[object];
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* window_class) {
  if (window_class == nullptr || window_class->lpszClassName == nullptr ||
      window_class->lpfnWndProc == nullptr || find_class(window_class->lpszClassName) != nullptr) {
    return 0;
  }
  // lpszMenuName names a menu resource, and there are none: the class gives no menu.
  auto registered = std::make_unique<WindowClass>();
  registered->name = window_class->lpszClassName;
  registered->style = window_class->style;
  registered->procedure = window_class->lpfnWndProc;
  registered->cursor = window_class->hCursor;
  registered->background = window_class->hbrBackground;
  classes.push_back(std::move(registered));
  return static_cast<ATOM>(0xC000 + classes.size() - 1);
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND, HMENU, HINSTANCE, LPVOID) {
  QuietFloatingPoint quiet;
  application();
  const WindowClass* window_class = class_name == nullptr ? nullptr : find_class(class_name);
  if (window_class == nullptr || creation_refused) return nullptr;
  // The desktop knows a program's windows by their class (X11's WM_CLASS, Wayland's app id),
  // which the first window fixes for the process.
  if (windows.empty()) {
    QGuiApplication::setApplicationName(QString::fromLocal8Bit(window_class->name));
    QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(window_class->name));
  }

  windows.push_back(std::make_unique<HWND__>());
  HWND window = windows.back().get();
  window->window_class = window_class;
  window->frame = new TopLevel(window);
  window->frame->setWindowFlags(frame_flags(style));
  window->frame->setWindowTitle(QString::fromLocal8Bit(window_name != nullptr ? window_name : ""));
  window->client = new ClientArea(window);
  window->frame->setCentralWidget(window->client);

  QSize size(width, height);
  if (width == CW_USEDEFAULT) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    size = QSize(screen.width() * 3 / 4, screen.height() * 3 / 4);
  }
  window->frame->resize(size);
  if (x != CW_USEDEFAULT) window->frame->move(x, y);
  if ((style & WS_THICKFRAME) == 0) window->frame->setFixedSize(size);
  live_windows.insert(window);
  return window;
}

BOOL WINAPI ShowWindow(HWND window, int show_state) {
  QuietFloatingPoint quiet;
  if (!is_window(window)) return FALSE;
  TopLevel& frame = *window->frame;
  const BOOL was_visible = frame.isVisible() ? TRUE : FALSE;
  switch (show_state) {
    case SW_HIDE:
      frame.hide();
      break;
    case SW_SHOWMINIMIZED:
      frame.showMinimized();
      activate(frame);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      frame.showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      frame.showMaximized();
      activate(frame);
      break;
    case SW_SHOWNOACTIVATE:
      show_without_activating(frame, true);
      break;
    case SW_SHOWNA:
      show_without_activating(frame, false);
      break;
    case SW_SHOW:
      frame.show();
      activate(frame);
      break;
    default:  // SW_SHOWNORMAL, SW_RESTORE, SW_SHOWDEFAULT
      frame.showNormal();
      activate(frame);
      break;
  }
  return was_visible;
}

BOOL WINAPI UpdateWindow(HWND window) {
  QuietFloatingPoint quiet;
  if (!is_window(window)) return FALSE;
  TopLevel& frame = *window->frame;
  if (!frame.isVisible() || frame.isMinimized()) return TRUE;
  // The first paint comes now, as the caller expects, though the toolkit paints only what is
  // on the screen: a window just shown is waited for, and its first exposure paints it.
  const int paints_before = window->paints;
  wait_until_exposed(window);
  if (is_window(window) && window->paints == paints_before) window->client->repaint();
  return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  QuietFloatingPoint quiet;
  if (!is_window(window)) return 0;
  switch (message) {
    case WM_CLOSE:
      destroy_window(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    default:
      return 0;
  }
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  QuietFloatingPoint quiet;
  *paint = PAINTSTRUCT{};
  // Outside a paint event nothing needs painting.
  if (!is_window(window) || window->paint_event == nullptr || window->paint) return nullptr;
  window->paint = std::make_unique<HDC__>();
  QPainter& painter = window->paint->painter;
  painter.begin(window->client);
  const QRect area = window->paint_event->rect();
  const HBRUSH__* brush = stock_brush(window->window_class->background);
  if (brush != nullptr && !brush->hollow) {
    painter.fillRect(area, QColor(brush->colour));
  } else {
    paint->fErase = TRUE;  // no class brush: erasing is the procedure's task
  }
  paint->hdc = window->paint.get();
  paint->rcPaint = RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
  return paint->hdc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
  QuietFloatingPoint quiet;
  if (!is_window(window) || paint->hdc == nullptr || paint->hdc != window->paint.get()) {
    return FALSE;
  }
  window->paint.reset();
  return TRUE;
}
