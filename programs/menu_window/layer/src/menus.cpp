// Menus: recorded as they are built, made into the toolkit's menu bar when set on a window.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "floating_point.hpp"
#include "layer.hpp"

namespace window_layer {

namespace {

std::vector<std::unique_ptr<HMENU__>> menus;

bool is_menu(HMENU menu) {
  for (const auto& known : menus) {
    if (known.get() == menu) return true;
  }
  return false;
}

// Captions keep their '&': the toolkit underlines the letter after it and makes it the
// mnemonic, as the platform's menus do.
template <typename Container>
void fill(Container& container, const HMENU__& menu, HWND window) {
  for (const HMENU__::Item& item : menu.items) {
    const QString caption = QString::fromLocal8Bit(item.caption);
    if ((item.flags & MF_POPUP) != 0) {
      QMenu* pull_down = container.addMenu(caption);
      fill(*pull_down, *item.pull_down, window);
    } else {
      QAction* action = container.addAction(caption);
      action->setData(static_cast<uint>(item.identifier));
      const auto identifier = static_cast<WPARAM>(LOWORD(item.identifier));
      QObject::connect(action, &QAction::triggered,
                       [window, identifier] { post_message(window, WM_COMMAND, identifier, 0); });
    }
  }
}

}  // namespace

}  // namespace window_layer

using namespace window_layer;

HMENU WINAPI CreateMenu() {
  menus.push_back(std::make_unique<HMENU__>());
  return menus.back().get();
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR item, LPCSTR caption) {
  if (!is_menu(menu)) return FALSE;
  HMENU__::Item added;
  added.flags = flags;
  added.caption = caption != nullptr ? caption : "";
  if ((flags & MF_POPUP) != 0) {
    added.pull_down = reinterpret_cast<HMENU>(item);
    if (!is_menu(added.pull_down)) return FALSE;
  } else {
    added.identifier = item;
  }
  menu->items.push_back(std::move(added));
  return TRUE;
}

BOOL WINAPI SetMenu(HWND window, HMENU menu) {
  QuietFloatingPoint quiet;
  if (!is_window(window) || (menu != nullptr && !is_menu(menu))) return FALSE;
  if (menu == nullptr) {
    delete window->frame->menuWidget();
    window->frame->setMenuWidget(nullptr);
    return TRUE;
  }
  auto* bar = new QMenuBar;
  // In the window, also where the desktop would take it into a global menu of its own.
  bar->setNativeMenuBar(false);
  fill(*bar, *menu, window);
  window->frame->setMenuBar(bar);
  return TRUE;
}
