/* The peer of a whole-program run: writes the bytes of a file, as one write, then reads its
   standard input to the end, which is the least a console program with the same dialogue does. */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static char bytes[1 << 16];
  if (argc != 2) return 2;
  int file = open(argv[1], O_RDONLY);
  if (file < 0) return 2;
  ssize_t count = read(file, bytes, sizeof bytes);
  close(file);
  if (count > 0 && write(1, bytes, (size_t)count) != count) return 1;
  while (read(0, bytes, sizeof bytes) > 0) {
  }
  return 0;
}
