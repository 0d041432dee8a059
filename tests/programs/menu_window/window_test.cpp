// The window program and its layer, in process on the toolkit's offscreen platform.
//
// The program ends the process when its window closes, so each run of it is a death test in
// a fresh child; the checks run from timers inside its message loop, and a failed check ends
// the child with a non-zero code.

#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console_support/runtime.hpp"
#include "floating_point.hpp"
#include "fpu.hpp"
#include "layer.hpp"
#include "program_exit.hpp"
#include "window_layer.hpp"
#include "windowed.hpp"
#include "windows.h"

void main_program();

namespace {

using window_layer::QuietFloatingPoint;

QMainWindow* main_window_widget() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* frame = qobject_cast<QMainWindow*>(widget); frame != nullptr) return frame;
  }
  return nullptr;
}

// Every pixel of the client area as the screen shows it: empty when all are white, else
// where the first other one is.
std::string not_white(QMainWindow& frame) {
  QWidget* client = frame.centralWidget();
  const QPoint origin = client->mapToGlobal(QPoint(0, 0));
  const QImage image =
      frame.screen()
          ->grabWindow(0, origin.x(), origin.y(), client->width(), client->height())
          .toImage();
  if (image.size() != client->size()) {
    return "grabbed " + std::to_string(image.width()) + "x" + std::to_string(image.height());
  }
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (pixel != qRgb(255, 255, 255)) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
               QColor(pixel).name().toStdString();
      }
    }
  }
  return "";
}

bool checks_failed();

// The program's window; without one the child ends at once.
QMainWindow& the_window() {
  QMainWindow* frame = main_window_widget();
  if (frame == nullptr) {
    checks_failed();
    std::fputs("no window\n", stderr);
    std::_Exit(1);
  }
  return *frame;
}

// Runs the next step once the program's loop has had its turn.
void then(std::function<void()> step) {
  QTimer::singleShot(20, std::move(step));
}

// After the checks: a failed one ends the child at once, with the reasons on standard error.
void close_if_all_held(QMainWindow& frame) {
  if (checks_failed()) std::_Exit(1);
  frame.close();
}

void click_the_only_button(const char* text) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr) {
    ADD_FAILURE() << "no message box";
    std::_Exit(1);
  }
  EXPECT_EQ(box->text().toStdString(), text);
  EXPECT_EQ(box->windowTitle().toStdString(), "Error");
  EXPECT_EQ(box->buttons().size(), 1);
  EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
  EXPECT_EQ(main_window_widget(), nullptr) << "no window is created";
  if (checks_failed()) std::_Exit(1);
  box->button(QMessageBox::Ok)->click();
}

// A child's checks are collected here, and told on standard error, which the parent shows.
::testing::TestPartResultArray* child_results = nullptr;

bool checks_failed() {
  bool failed = false;
  for (int i = 0; child_results != nullptr && i < child_results->size(); ++i) {
    const ::testing::TestPartResult& result = child_results->GetTestPartResult(i);
    if (!result.failed()) continue;
    failed = true;
    std::fprintf(stderr, "%s:%d: %s\n", result.file_name() != nullptr ? result.file_name() : "?",
                 result.line_number(), result.message());
  }
  return failed;
}

// The program's course as the library's start-up runs it: the windowed start-up with the
// floating-point traps on, the main routine, the normal end.
[[noreturn]] void run_program(const std::function<void()>& before,
                              std::function<void()> first_step) {
  child_results = new ::testing::TestPartResultArray;
  new ::testing::ScopedFakeTestPartResultReporter(
      ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, child_results);
  console_support::fpu::set_startup_mode();
  console_support::windowed::open_collectors();
  before();
  {
    QuietFloatingPoint quiet;
    window_layer::start();
    QTimer::singleShot(0, std::move(first_step));
    QTimer::singleShot(20000, [] {
      checks_failed();
      std::fputs("the program did not end\n", stderr);
      std::_Exit(90);
    });
  }
  main_program();
  console_support::end_program(0);
}

struct Item {
  std::string caption;
  unsigned identifier;
};
struct PullDown {
  std::string caption;
  std::vector<Item> items;
};

const std::vector<PullDown> expected_menu = {
    {"&Variant1", {{"&Option1-1", 101}}},
    {"&Variant2", {{"&Option2-1", 201}, {"&Option2-2", 202}}},
    {"&Variant3", {{"&Option3-1", 301}, {"&Option3-2", 302}, {"&Option3-3", 303}}},
};

void check_menu_bar(QMainWindow& frame) {
  const QList<QAction*> entries = frame.menuBar()->actions();
  ASSERT_EQ(entries.size(), static_cast<qsizetype>(expected_menu.size()));
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const PullDown& expected = expected_menu[static_cast<std::size_t>(i)];
    EXPECT_EQ(entries[i]->text().toStdString(), expected.caption);
    QMenu* pull_down = entries[i]->menu();
    ASSERT_NE(pull_down, nullptr) << expected.caption;
    const QList<QAction*> items = pull_down->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(expected.items.size())) << expected.caption;
    for (qsizetype j = 0; j < items.size(); ++j) {
      const QAction& item = *items[j];
      EXPECT_EQ(item.text().toStdString(), expected.items[static_cast<std::size_t>(j)].caption);
      EXPECT_EQ(item.data().toUInt(), expected.items[static_cast<std::size_t>(j)].identifier);
      EXPECT_FALSE(item.isSeparator() || item.isCheckable() || !item.isEnabled());
    }
  }
}

void check_window_and_menu() {
  QMainWindow& frame = the_window();
  EXPECT_EQ(frame.windowTitle().toStdString(), "Tovra with Menu");
  EXPECT_TRUE(frame.isVisible());
  EXPECT_NE(frame.minimumSize(), frame.maximumSize()) << "resizable";
  EXPECT_TRUE(frame.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(frame.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(frame.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  check_menu_bar(frame);
  close_if_all_held(frame);
}

void choose_every_item() {
  QMainWindow& frame = the_window();
  for (QAction* entry : frame.menuBar()->actions()) {
    for (QAction* item : entry->menu()->actions()) item->trigger();
  }
  then([&frame] {
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no message box";
    close_if_all_held(frame);
  });
}

// Each check comes once the toolkit has painted what the last step changed.
void check_white_before_and_after_resize() {
  QMainWindow& frame = the_window();
  then([&frame] {
    EXPECT_EQ(not_white(frame), "");
    const QSize before = frame.centralWidget()->size();
    frame.resize(frame.width() + 97, frame.height() + 61);
    then([&frame, before] {
      EXPECT_NE(frame.centralWidget()->size(), before);
      EXPECT_EQ(not_white(frame), "") << "after the resize";
      close_if_all_held(frame);
    });
  });
}

void close_by_the_close_box() {
  close_if_all_held(the_window());
}

// SW_SHOW activates the window, so the keyboard reaches it.
void close_by_alt_f4() {
  QMainWindow& frame = the_window();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
  if (checks_failed()) std::_Exit(1);
  QTest::keyClick(&frame, Qt::Key_F4, Qt::AltModifier);
}

// The desktop tells the program's windows by the class it registered.
void check_class_names_the_application() {
  QMainWindow& frame = the_window();
  EXPECT_EQ(QGuiApplication::applicationName().toStdString(), "Tovra with Menu");
  EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "Tovra with Menu");
  close_if_all_held(frame);
}

void set_show_state(int show_state) {
  console_support::windowed::set_start_up_record(show_state, nullptr);
}

struct ProgramCase {
  std::string name;
  std::function<void()> before;
  std::function<void()> first_step;
};

void PrintTo(const ProgramCase& test_case, std::ostream* out) {
  *out << test_case.name;
}

class MenuWindowProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(MenuWindowProgram, EndsWithExitCodeZero) {
  EXPECT_EXIT(run_program(GetParam().before, GetParam().first_step), ::testing::ExitedWithCode(0),
              "");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MenuWindowProgram,
    ::testing::Values(
        ProgramCase{"TitleAndMenuBar", [] {}, check_window_and_menu},
        ProgramCase{"ChoosingEveryItemChangesNothing", [] {}, choose_every_item},
        ProgramCase{"ClientAreaWhiteAlsoAfterResize", [] {}, check_white_before_and_after_resize},
        ProgramCase{"CloseBox", [] {}, close_by_the_close_box},
        ProgramCase{"AltF4", [] {}, close_by_alt_f4},
        ProgramCase{"ClassNamesTheApplication", [] {}, check_class_names_the_application},
        ProgramCase{"RegisterFailed",
                    [] {
                      WNDCLASSA taken{};
                      taken.lpfnWndProc = DefWindowProcA;
                      taken.lpszClassName = "Tovra with Menu";
                      RegisterClassA(&taken);
                    },
                    [] { click_the_only_button("Register failed"); }},
        ProgramCase{"WinCreateFailed", [] { window_layer::refuse_window_creation(true); },
                    [] { click_the_only_button("WinCreate failed"); }}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

// A fontconfig setting of the test's own in which "monospace" is the sans-serif family, as it
// is on a machine whose monospace family Qt does not take for fixed pitch: the rest of the
// fonts are those of the setting in use.
std::string own_fonts_setting;

void monospace_is_proportional() {
  const char* const own = std::getenv("FONTCONFIG_FILE");
  const std::string base = own != nullptr && *own != 0 ? own : "/etc/fonts/fonts.conf";
  own_fonts_setting = (std::filesystem::temp_directory_path() /
                       ("menu_window_fonts_" + std::to_string(getpid()) + ".conf"))
                          .string();
  std::ofstream(own_fonts_setting)
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
         "<fontconfig>\n<match target=\"pattern\">\n"
         "<test name=\"family\"><string>monospace</string></test>\n"
         "<edit name=\"family\" mode=\"assign\" binding=\"strong\">"
         "<string>sans-serif</string></edit>\n</match>\n<include>"
      << base << "</include>\n</fontconfig>\n";
  setenv("FONTCONFIG_FILE", own_fonts_setting.c_str(), 1);
}

struct FontCase {
  std::string name;
  std::function<void()> fonts;
  // Whether the desktop's own fixed font is fixed pitch there, or no matter.
  std::optional<bool> system_fixed_font_fixed;
};

void PrintTo(const FontCase& test_case, std::ostream* out) {
  *out << test_case.name;
}

// The report's box as it is shown: its label's font is fixed pitch, and every character of the
// report as wide as the others there.
void check_report_box(const FontCase& test_case) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  auto* label = box != nullptr ? box->findChild<QLabel*>("qt_msgbox_label") : nullptr;
  if (label == nullptr) {
    ADD_FAILURE() << "no message box with a label";
    std::_Exit(1);
  }
  // Read by now, at the box's first font.
  if (!own_fonts_setting.empty()) std::remove(own_fonts_setting.c_str());
  if (test_case.system_fixed_font_fixed) {
    const QFontInfo system(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    EXPECT_EQ(system.fixedPitch(), *test_case.system_fixed_font_fixed)
        << "the setting did not take: " << system.family().toStdString();
  }
  EXPECT_EQ(box->windowTitle().toStdString(), "Error");
  const QString text = box->text();
  EXPECT_EQ(text.toStdString().rfind("Runtime error 216 at 0x", 0), 0u) << text.toStdString();
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->text(), text);
  const QFontInfo shown(label->font());
  EXPECT_TRUE(shown.fixedPitch()) << shown.family().toStdString();
  const QFontMetricsF metrics(label->font());
  QString other_widths;
  for (const QChar c : text) {
    if (c != u'\r' && c != u'\n' &&
        metrics.horizontalAdvance(c) != metrics.horizontalAdvance(text[0]))
      other_widths += c;
  }
  EXPECT_EQ(other_widths.toStdString(), "")
      << "wider or narrower than '" << QString(text[0]).toStdString() << "' in "
      << shown.family().toStdString();
  if (checks_failed()) std::_Exit(1);
  box->button(QMessageBox::Ok)->click();
}

class RunTimeError : public ::testing::TestWithParam<FontCase> {};

// A run-time error's report, as the library shows it: its lines of digits in a fixed pitch.
TEST_P(RunTimeError, ReportBoxUsesAFixedPitch) {
  const FontCase& test_case = GetParam();
  EXPECT_EXIT(run_program(test_case.fonts,
                          [&test_case] {
                            QTimer::singleShot(0, [&test_case] { check_report_box(test_case); });
                            console_support::run_error(216, 0x1234);
                          }),
              ::testing::ExitedWithCode(216), "");
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, RunTimeError,
    ::testing::Values(FontCase{"InstalledFonts", [] {}, std::nullopt},
                      FontCase{"MonospaceIsProportional", monospace_is_proportional, false}),
    [](const ::testing::TestParamInfo<FontCase>& info) { return info.param.name; });

struct ShowStateCase {
  std::string name;
  int show_state;
  Qt::WindowStates expected;
};

void PrintTo(const ShowStateCase& test_case, std::ostream* out) {
  *out << test_case.name;
}

class StartUpShowState : public ::testing::TestWithParam<ShowStateCase> {};

// Whatever the start-up show state, the second ShowWindow leaves the window visible.
TEST_P(StartUpShowState, WindowEndsVisible) {
  const ShowStateCase& test_case = GetParam();
  EXPECT_EXIT(run_program([&] { set_show_state(test_case.show_state); },
                          [&] {
                            QMainWindow& frame = the_window();
                            EXPECT_TRUE(frame.isVisible());
                            EXPECT_EQ(frame.windowState(), test_case.expected);
                            close_if_all_held(frame);
                          }),
              ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    States, StartUpShowState,
    ::testing::Values(ShowStateCase{"Hide", SW_HIDE, Qt::WindowNoState},
                      ShowStateCase{"Default", SW_SHOWDEFAULT, Qt::WindowNoState},
                      ShowStateCase{"Minimized", SW_SHOWMINIMIZED, Qt::WindowMinimized},
                      ShowStateCase{"Maximized", SW_SHOWMAXIMIZED, Qt::WindowMaximized}),
    [](const ::testing::TestParamInfo<ShowStateCase>& info) { return info.param.name; });

QMainWindow* frame_titled(const std::string& title) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* frame = qobject_cast<QMainWindow*>(widget);
    if (frame != nullptr && frame->windowTitle().toStdString() == title) return frame;
  }
  return nullptr;
}

// The layer under a window procedure of the test's own, which records what reaches it.
class Layer : public ::testing::Test {
 protected:
  static std::vector<UINT> received;

  static LRESULT CALLBACK record(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    received.push_back(message);
    if (message == WM_DESTROY) PostQuitMessage(7);
    return DefWindowProcA(window, message, w_param, l_param);
  }

  void SetUp() override {
    window_layer::start();
    received.clear();
    static int classes = 0;
    class_name = "Layer test " + std::to_string(++classes);
    WNDCLASSA window_class{};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = record;
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    window_class.lpszClassName = class_name.c_str();
    ASSERT_NE(RegisterClassA(&window_class), 0);
    window = CreateWindowExA(0, class_name.c_str(), class_name.c_str(), WS_OVERLAPPEDWINDOW,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
  }

  std::string class_name;
  HWND window = nullptr;
};

std::vector<UINT> Layer::received;

TEST_F(Layer, ClassNameRegistersOnceWhateverItsCase) {
  WNDCLASSA again{};
  again.lpfnWndProc = DefWindowProcA;
  again.lpszClassName = class_name.c_str();
  EXPECT_EQ(RegisterClassA(&again), 0);
  std::string upper = class_name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  again.lpszClassName = upper.c_str();
  EXPECT_EQ(RegisterClassA(&again), 0);
  const std::string other = class_name + " other";
  again.lpszClassName = other.c_str();
  EXPECT_NE(RegisterClassA(&again), 0);
}

TEST_F(Layer, UpdateWindowPaintsAtOnce) {
  ShowWindow(window, SW_SHOW);
  received.clear();
  UpdateWindow(window);
  EXPECT_EQ(received, std::vector<UINT>{WM_PAINT});
}

TEST_F(Layer, ChoosingAnItemQueuesItsCommand) {
  HMENU bar = CreateMenu();
  HMENU pull_down = CreateMenu();
  AppendMenuA(pull_down, MF_STRING, 7, "&Seven");
  AppendMenuA(pull_down, MF_STRING, 8, "&Eight");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(pull_down), "&Numbers");
  SetMenu(window, bar);
  ShowWindow(window, SW_SHOW);

  QMainWindow* frame = frame_titled(class_name);
  ASSERT_NE(frame, nullptr);
  frame->menuBar()->actions().at(0)->menu()->actions().at(1)->trigger();
  MSG message{};
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(message.hwnd, window);
  EXPECT_EQ(message.message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(message.wParam, 8u);
}

TEST_F(Layer, CloseDestroysTheWindowAndEndsTheLoop) {
  ShowWindow(window, SW_SHOW);
  QPointer<QMainWindow> frame = frame_titled(class_name);
  ASSERT_FALSE(frame.isNull());
  QTimer::singleShot(0, frame, [frame] { frame->close(); });
  MSG message{};
  EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 7u);
  std::vector<UINT> without_paint;
  for (UINT m : received) {
    if (m != WM_PAINT) without_paint.push_back(m);
  }
  EXPECT_EQ(without_paint, (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
  EXPECT_TRUE(frame.isNull() || !frame->isVisible());
}

// A window that another program destroyed is gone already: its procedure hears of its
// destruction, not of a request to close.
TEST_F(Layer, DestroyedFromOutsideTellsTheDestructionAlone) {
  ShowWindow(window, SW_SHOW);
  QMainWindow* frame = frame_titled(class_name);
  ASSERT_NE(frame, nullptr);
  received.clear();
  window_layer::destroyed_from_outside(frame->internalWinId());
  MSG message{};
  EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(message.wParam, 7u);
  EXPECT_EQ(received, std::vector<UINT>{WM_DESTROY});
  EXPECT_FALSE(window_layer::is_window(window));
}

struct Press {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

struct BarKeysCase {
  std::string name;
  std::vector<Press> presses;
  int highlighted;  // the bar's title, from 0; -1 for none
  int opened;       // the pull-down shown, from 0; -1 for none
};

void PrintTo(const BarKeysCase& test_case, std::ostream* out) {
  *out << test_case.name;
}

class MenuBarKeys : public Layer, public ::testing::WithParamInterface<BarKeysCase> {};

// F10, or Alt pressed and let go alone, enters the menu bar with its first title highlighted;
// Down or Enter opens that title's pull-down; Esc, or F10 or Alt again, leaves the bar.
TEST_P(MenuBarKeys, EnterAndLeaveTheBar) {
  HMENU bar = CreateMenu();
  for (const char* title : {"&First", "&Second"}) {
    HMENU pull_down = CreateMenu();
    AppendMenuA(pull_down, MF_STRING, 1, "&Item");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(pull_down), title);
  }
  SetMenu(window, bar);
  ShowWindow(window, SW_SHOW);
  QMainWindow* frame = frame_titled(class_name);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QMenuBar* menu_bar = frame->menuBar();
  EXPECT_EQ(menu_bar->activeAction(), nullptr);
  const QImage idle = menu_bar->grab().toImage();

  // Keys go where the keyboard's focus is: an open pull-down, the bar, or the window.
  const auto keyboard = [frame] {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return static_cast<QWidget*>(frame);
  };
  for (const Press& press : GetParam().presses)
    QTest::keyClick(keyboard(), press.key, press.modifiers);

  const QList<QAction*> titles = menu_bar->actions();
  const int highlighted = static_cast<int>(titles.indexOf(menu_bar->activeAction()));
  EXPECT_EQ(highlighted, GetParam().highlighted);
  QWidget* shown = QApplication::activePopupWidget();
  const int opened = shown == nullptr                ? -1
                     : shown == titles.at(0)->menu() ? 0
                     : shown == titles.at(1)->menu() ? 1
                                                     : 2;
  EXPECT_EQ(opened, GetParam().opened);
  // What the bar shows: the title the keyboard is on looks other than it did, the rest as
  // they did.
  const QImage now = menu_bar->grab().toImage();
  std::vector<int> changed;
  for (int i = 0; i < titles.size(); ++i) {
    const QRect title = menu_bar->actionGeometry(titles.at(i));
    if (idle.copy(title) != now.copy(title)) changed.push_back(i);
  }
  EXPECT_EQ(changed, highlighted < 0 ? std::vector<int>{} : std::vector<int>{highlighted});
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuBarKeys,
    ::testing::Values(
        BarKeysCase{"F10", {{Qt::Key_F10}}, 0, -1}, BarKeysCase{"LoneAlt", {{Qt::Key_Alt}}, 0, -1},
        BarKeysCase{"F10ThenDownOpens", {{Qt::Key_F10}, {Qt::Key_Down}}, 0, 0},
        BarKeysCase{"AltThenEnterOpens", {{Qt::Key_Alt}, {Qt::Key_Return}}, 0, 0},
        BarKeysCase{"F10ThenRightMoves", {{Qt::Key_F10}, {Qt::Key_Right}}, 1, -1},
        BarKeysCase{"EscLeaves", {{Qt::Key_F10}, {Qt::Key_Escape}}, -1, -1},
        BarKeysCase{"EscFromThePullDownStaysOnItsTitle",
                    {{Qt::Key_F10}, {Qt::Key_Right}, {Qt::Key_Down}, {Qt::Key_Escape}},
                    1,
                    -1},
        BarKeysCase{
            "EscFromTheMnemonicsPullDown", {{Qt::Key_F, Qt::AltModifier}, {Qt::Key_Escape}}, 0, -1},
        BarKeysCase{"SecondAltLeaves", {{Qt::Key_Alt}, {Qt::Key_Alt}}, -1, -1},
        BarKeysCase{"SecondF10Leaves", {{Qt::Key_F10}, {Qt::Key_F10}}, -1, -1},
        BarKeysCase{"AltHeldWithAKeyIsNotLone", {{Qt::Key_X, Qt::AltModifier}}, -1, -1},
        BarKeysCase{"ShiftF10IsNotF10", {{Qt::Key_F10, Qt::ShiftModifier}}, -1, -1}),
    [](const ::testing::TestParamInfo<BarKeysCase>& info) { return info.param.name; });

}  // namespace

int main(int argc, char** argv) {
  // The toolkit draws into memory here: no display is needed, whatever the environment says.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  // Each child starts afresh rather than as a fork of a process that holds the toolkit.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return RUN_ALL_TESTS();
}
