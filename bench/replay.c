/* The replay floor for bench/replay.sh: makes the very file calls a traced run of quorlist made
 * (its opens, status queries, lock, truncation, positioned reads, writes and closes, with the
 * same paths, flags, sizes, offsets and bytes, in the same order) and nothing else. Between two
 * calls it only steps to the next one in a script that bench/replay-script.py made from the
 * run's strace; the script is mapped, not read, so taking it costs no call per step. What is
 * left of a run beyond this program is the run's own work between its calls.
 * Usage (in the node's directory): replay SCRIPT */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

/* One step of the script: this header, then `size` bytes of data for a write or the path
 * (with its terminating NUL) for an open or a status query. The layout is replay-script.py's. */
struct step {
  uint8_t call;
  uint8_t fd; /* the descriptor the traced run used */
  uint16_t pathSize;
  uint32_t size;  /* bytes to read or write */
  uint64_t value; /* the offset of a read, the length of a truncation, the flags of an open */
};

enum { OPEN = 1, CLOSE, PREAD, WRITE, TRUNCATE, STAT_PATH, STAT_FD, LOCK };
enum { MOST_DESCRIPTORS = 256, MOST_READ = 1 << 16 };

static char readBuffer[MOST_READ];

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: replay SCRIPT\n");
    return 2;
  }
  int script = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat status;
  if (script < 0 || fstat(script, &status) != 0) {
    perror(argv[1]);
    return 1;
  }
  const char* at = mmap(NULL, (size_t)status.st_size, PROT_READ, MAP_PRIVATE, script, 0);
  if (at == MAP_FAILED) {
    perror("mmap");
    return 1;
  }
  close(script);
  const char* end = at + status.st_size;
  int fds[MOST_DESCRIPTORS];
  memset(fds, -1, sizeof fds);
  while (at < end) {
    struct step step;
    memcpy(&step, at, sizeof step);
    const char* data = at + sizeof step;
    at = data + step.pathSize + (step.call == WRITE ? step.size : 0);
    int fd = fds[step.fd];
    switch (step.call) {
      case OPEN:
        fds[step.fd] = open(data, (int)step.value, 0666);
        break;
      case CLOSE:
        close(fd);
        break;
      case PREAD:
        if (pread(fd, readBuffer, step.size, (off_t)step.value) < 0) perror("pread");
        break;
      case WRITE:
        if (write(fd, data, step.size) != (ssize_t)step.size) perror("write");
        break;
      case TRUNCATE:
        if (ftruncate(fd, (off_t)step.value) != 0) perror("ftruncate");
        break;
      case STAT_PATH:
        fstatat(AT_FDCWD, data, &status, (int)step.value);
        break;
      case STAT_FD:
        fstat(fd, &status);
        break;
      case LOCK: {
        struct flock lock = {.l_type = F_WRLCK, .l_whence = SEEK_SET};
        if (fcntl(fd, F_OFD_SETLK, &lock) != 0) perror("fcntl");
        break;
      }
      default:
        fprintf(stderr, "replay: a step of unknown kind %d\n", step.call);
        return 1;
    }
  }
  return 0;
}
