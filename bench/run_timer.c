/* Times two commands that run for well under a millisecond, where a shell's start-up would
   drown the difference: each is started directly, in turn with the other, `runs` times, with
   standard input from a file and standard output to /dev/null, in a given folder. Prints the
   median wall time of each, in seconds.
     run_timer RUNS INPUT FOLDER OURS [ARGUMENTS...] -- PEER [ARGUMENTS...] */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* Seconds from the start of the command to its end. */
static double run(char** command, const char* input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const double start = now();
  pid_t child;
  if (posix_spawn(&child, command[0], &actions, NULL, command, environ) != 0) {
    fprintf(stderr, "run_timer: cannot start %s\n", command[0]);
    exit(2);
  }
  int status;
  if (waitpid(child, &status, 0) != child) exit(2);
  const double seconds = now() - start;
  posix_spawn_file_actions_destroy(&actions);
  return seconds;
}

static int ascending(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double median(double* values, int count) {
  qsort(values, (size_t)count, sizeof *values, ascending);
  return values[(count - 1) / 2];
}

int main(int argc, char** argv) {
  if (argc < 7) {
    fprintf(stderr, "usage: run_timer RUNS INPUT FOLDER OURS [ARGS...] -- PEER [ARGS...]\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  char input[4096];
  if (runs < 1 || realpath(argv[2], input) == NULL || chdir(argv[3]) != 0) return 2;
  char** ours = argv + 4;
  char** peer = NULL;
  for (int i = 4; i < argc; ++i) {
    if (strcmp(argv[i], "--") == 0) {
      argv[i] = NULL;
      peer = argv + i + 1;
      break;
    }
  }
  if (peer == NULL || peer[0] == NULL) return 2;
  double* our_times = malloc(sizeof(double) * (size_t)runs);
  double* peer_times = malloc(sizeof(double) * (size_t)runs);
  if (our_times == NULL || peer_times == NULL) return 2;
  /* Once each first, so that both start from warm caches. */
  run(ours, input);
  run(peer, input);
  for (int i = 0; i < runs; ++i) {
    if (i % 2 == 0) {
      our_times[i] = run(ours, input);
      peer_times[i] = run(peer, input);
    } else {
      peer_times[i] = run(peer, input);
      our_times[i] = run(ours, input);
    }
  }
  printf("%.9f %.9f\n", median(our_times, runs), median(peer_times, runs));
  return 0;
}
