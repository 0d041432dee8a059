// Tells whether another client of the display in DISPLAY holds the keyboard: exit 0 when it does,
// 1 when it does not, 2 without a display. An open pull-down takes the keyboard only some time
// after it shows; the tests wait for that before they type into it.

#include <xcb/xcb.h>

#include <cstdlib>

int main() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) return 2;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  xcb_grab_keyboard_reply_t* reply =
      xcb_grab_keyboard_reply(connection,
                              xcb_grab_keyboard(connection, 0, screen->root, XCB_CURRENT_TIME,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                              nullptr);
  const bool held_by_another = reply != nullptr && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
  std::free(reply);
  xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
  xcb_flush(connection);
  xcb_disconnect(connection);
  return held_by_another ? 0 : 1;
}
