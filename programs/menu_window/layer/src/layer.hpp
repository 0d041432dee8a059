#pragma once

// What the parts of the window layer share: the objects behind the handles.

#include <windows.h>

#include <QMainWindow>
#include <QPainter>
#include <QRgb>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class QKeyEvent;
class QPaintEvent;

namespace window_layer {

// The toolkit's application object, made on first use. Without a display to open, says so
// in one line on standard error and ends the process with exit code 1.
QApplication& application();
// Fixes the application's style and colours, whatever the desktop or the environment asks.
void use_window_style(QApplication& app);

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
};

// The client area: what the window procedure paints on.
class ClientArea : public QWidget {
 public:
  explicit ClientArea(HWND window);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  HWND window_;
};

// The top-level window with its frame and menu bar.
class TopLevel : public QMainWindow {
 public:
  explicit TopLevel(HWND window);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  HWND window_;
};

// Calls the window procedure at once, under the program's floating-point setting.
LRESULT send_message(HWND window, UINT message, WPARAM w_param, LPARAM l_param);
// Queues a message for GetMessageA.
void post_message(HWND window, UINT message, WPARAM w_param, LPARAM l_param);

bool is_window(HWND window);

// A window whose native window another program destroyed is destroyed as DestroyWindow does:
// its procedure gets WM_DESTROY. Nothing happens for a native window that is none of ours.
void destroyed_from_outside(WId native);
// Tells destroyed_from_outside of such windows, where the display is one where that can happen.
void watch_for_outside_destruction(QApplication& app);

}  // namespace window_layer

struct HWND__ {
  const window_layer::WindowClass* window_class = nullptr;
  window_layer::TopLevel* frame = nullptr;
  window_layer::ClientArea* client = nullptr;
  // Set while the client area handles a paint event: BeginPaint paints inside it.
  QPaintEvent* paint_event = nullptr;
  int paints = 0;
  std::unique_ptr<HDC__> paint;
};

struct HDC__ {
  QPainter painter;
};

struct HBRUSH__ {
  QRgb colour;
  bool hollow;
};

struct HICON__ {
  int resource;
};

struct HMENU__ {
  struct Item {
    UINT flags = 0;
    UINT_PTR identifier = 0;
    HMENU pull_down = nullptr;
    std::string caption;
  };
  std::vector<Item> items;
};
