// Preloaded into the game by tests/kill_test.sh: a record of every save game the game
// writes, made before the new file replaces the old one. For each rename onto a file named
// "savegame.json" it appends to $KILL_TEST_JOURNAL one line about the new file:
//   <FNV-1a 64 hash of its bytes, 16 hex digits> <size> <its "playerMoney">
// with a single write(2), so a line reaches the journal whole or not at all, even when the
// game is killed right after it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char kSaveName[] = "savegame.json";

static int EndsWithSaveName(const char* path) {
  const size_t n = strlen(path), m = sizeof kSaveName - 1;
  return n >= m && strcmp(path + n - m, kSaveName) == 0 && (n == m || path[n - m - 1] == '/');
}

static void Record(const char* file, const char* journal) {
  const int fd = open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  uint64_t hash = 14695981039346656037ull;
  size_t size = 0;
  char head[256];  // the wallet is the first member
  size_t headSize = 0;
  char buffer[8192];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      hash = (hash ^ (unsigned char)buffer[i]) * 1099511628211ull;
      if (headSize < sizeof head - 1) head[headSize++] = buffer[i];
    }
    size += (size_t)got;
  }
  close(fd);
  head[headSize] = '\0';
  const char* money = strstr(head, "\"playerMoney\":");
  const long long wallet = money ? strtoll(money + strlen("\"playerMoney\":"), NULL, 10) : 0;

  char line[96];
  const int length = snprintf(line, sizeof line, "%016llx %zu %lld\n", (unsigned long long)hash, size, wallet);
  const int out = open(journal, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (out < 0) return;
  // A failed write leaves this save out of the journal, and the check then says so.
  const ssize_t written = write(out, line, (size_t)length);
  (void)written;
  close(out);
}

int rename(const char* from, const char* to) {
  static int (*realRename)(const char*, const char*) = NULL;
  if (!realRename) realRename = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  const char* journal = getenv("KILL_TEST_JOURNAL");
  if (journal && to && EndsWithSaveName(to)) Record(from, journal);
  return realRename(from, to);
}
