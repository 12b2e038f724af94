// Preloaded into the game by tests/kill_test.sh: a record of every save game the game asks
// for and of every one it writes. Appends to $KILL_TEST_JOURNAL one line per event about a
// file named "savegame.json":
//   asked <FNV-1a 64 hash of its bytes, 16 hex digits> <size> <its "playerMoney"> <seconds since 1970>
//     when the game hands a new save to its writer (the listener this library sets with
//     eng_atomic_file_listen, which the game exports, when it is loaded), on the frame's thread;
//   wrote <hash> <size> <playerMoney> <seconds>
//     when the writer renames the new file over the old one, just before the rename.
// Each line goes out with a single write(2), so it reaches the journal whole or not at
// all, even when the game is killed right after it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static const char kSaveName[] = "savegame.json";

static int EndsWithSaveName(const char* path) {
  const size_t n = strlen(path), m = sizeof kSaveName - 1;
  return n >= m && strcmp(path + n - m, kSaveName) == 0 && (n == m || path[n - m - 1] == '/');
}

struct Digest {
  uint64_t hash;
  size_t size;
  char head[256];  // the wallet is the first member
  size_t headSize;
};

static void Add(struct Digest* d, const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    d->hash = (d->hash ^ (unsigned char)data[i]) * 1099511628211ull;
    if (d->headSize < sizeof d->head - 1) d->head[d->headSize++] = data[i];
  }
  d->size += size;
}

static void Note(const char* kind, struct Digest* d) {
  const char* journal = getenv("KILL_TEST_JOURNAL");
  if (!journal) return;
  d->head[d->headSize] = '\0';
  const char* money = strstr(d->head, "\"playerMoney\":");
  const long long wallet = money ? strtoll(money + strlen("\"playerMoney\":"), NULL, 10) : 0;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);

  char line[128];
  const int length = snprintf(line, sizeof line, "%s %016llx %zu %lld %lld.%06ld\n", kind, (unsigned long long)d->hash,
                              d->size, wallet, (long long)now.tv_sec, now.tv_nsec / 1000);
  const int out = open(journal, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (out < 0) return;
  // A failed write leaves this event out of the journal, and the check then says so.
  const ssize_t written = write(out, line, (size_t)length);
  (void)written;
  close(out);
}

static struct Digest Empty(void) {
  struct Digest d;
  memset(&d, 0, sizeof d);
  d.hash = 14695981039346656037ull;
  return d;
}

static void HandedOver(const char* path, const char* data, size_t size) {
  if (!EndsWithSaveName(path)) return;
  struct Digest d = Empty();
  Add(&d, data, size);
  Note("asked", &d);
}

static void NoteFile(const char* file) {
  const int fd = open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct Digest d = Empty();
  char buffer[8192];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    Add(&d, buffer, (size_t)got);
  }
  close(fd);
  Note("wrote", &d);
}

// The game's hook for this journal; weak, so that a process without it loads the library
// too (and the journal then holds no "asked" lines, which the check finds).
extern void eng_atomic_file_listen(void (*listener)(const char* path, const char* data, size_t size))
    __attribute__((weak));

// Looked up as the library loads, before the game has threads that rename files.
static int (*realRename)(const char*, const char*) = NULL;

__attribute__((constructor)) static void Start(void) {
  realRename = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  if (eng_atomic_file_listen) eng_atomic_file_listen(HandedOver);
}

int rename(const char* from, const char* to) {
  if (to && EndsWithSaveName(to)) NoteFile(from);
  return realRename(from, to);
}
