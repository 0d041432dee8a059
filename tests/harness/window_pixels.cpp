// Prints what an X window shows, as a binary PPM image on standard output: window_pixels <id>.
// A client of the display in DISPLAY, for the tests that look at a program's window.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2 || QGuiApplication::primaryScreen() == nullptr) return 2;
  const WId window = std::strtoull(argv[1], nullptr, 0);
  const QImage image =
      QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(
          QImage::Format_RGB888);
  if (image.isNull()) return 1;
  std::printf("P6\n%d %d\n255\n", image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    std::fwrite(image.constScanLine(y), 3, static_cast<std::size_t>(image.width()), stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
