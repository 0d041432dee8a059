/* The peer of a whole-program run, linked statically as the programs are: writes the bytes of
   a file as one write, then reads its standard input to the end, which is the least a console
   program with the same dialogue does.
     peer OUTPUT                      the console dialogue alone
     peer OUTPUT SOURCE COPY TARGET   also reads the file SOURCE to its end and writes the bytes
                                      of the file COPY into the file TARGET, as number_copy
                                      reads "f" and writes "g" */
#include <fcntl.h>
#include <unistd.h>

static char bytes[1 << 16];

/* The bytes of a file, or -1. */
static ssize_t contents(const char* name) {
  int file = open(name, O_RDONLY);
  if (file < 0) return -1;
  ssize_t count = read(file, bytes, sizeof bytes);
  close(file);
  return count;
}

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5) return 2;
  if (argc == 5) {
    int source = open(argv[2], O_RDONLY);
    if (source < 0) return 2;
    while (read(source, bytes, sizeof bytes) > 0) {
    }
    close(source);
    ssize_t count = contents(argv[3]);
    if (count < 0) return 2;
    int target = open(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (target < 0 || write(target, bytes, (size_t)count) != count) return 1;
    close(target);
  }
  ssize_t count = contents(argv[1]);
  if (count < 0) return 2;
  if (count > 0 && write(1, bytes, (size_t)count) != count) return 1;
  while (read(0, bytes, sizeof bytes) > 0) {
  }
  return 0;
}
