/* The floor for bench/run.sh: the least a program can do and still make the system calls that
 * quorlist must make on a node made by bench/make-node.py. It reads CALL1.CFG and the header
 * file item by item in 128-byte positioned reads from each item's start, copies the header into
 * the bulletin with one write per non-empty item and one per line end, walks the caller log
 * backwards with one 64-byte positioned read per record fetch, writes each listed call as one
 * line and a line end, then the empty lines and the trailer. It knows only as much of the item
 * and layout rules as the generated nodes need (no quotes, commas, tabs or control codes), keeps
 * no screen and allocates nothing.
 * The program's version in its four characters comes from the build: cc -DQUORLIST_VERSION='"..."'.
 * Usage (in the node's directory): floor */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#ifndef QUORLIST_VERSION
#error "QUORLIST_VERSION: the version as the bulletin's trailer writes it, as bench/run.sh gives it"
#endif

enum { BLOCK = 128, RECORD = 64, MAX_ITEM = 32750 };

static char item[MAX_ITEM + 1];

static void fail(const char* what) {
  perror(what);
  exit(1);
}

static void put(int fd, const char* data, size_t size) {
  if (size > 0 && write(fd, data, size) != (ssize_t)size) fail("write");
}

static void putLine(int fd, const char* data, size_t size) {
  put(fd, data, size);
  put(fd, "\r\n", 2);
}

/* True when nothing or the end-of-file mark 26 is left at *pos: one block read. */
static int atEnd(int fd, long pos) {
  char block[BLOCK];
  ssize_t got = pread(fd, block, BLOCK, pos);
  return got <= 0 || block[0] == 26;
}

/* The item at *pos up to its carriage return and the line feed after it, read block by block
 * from the item's start as the item reader does; its length, and *pos moved past it. */
static size_t readItem(int fd, long* pos) {
  char block[BLOCK];
  size_t length = 0;
  long at = *pos;
  int sawReturn = 0;
  for (;;) {
    ssize_t got = pread(fd, block, BLOCK, at);
    if (got < 0) fail("pread");
    for (ssize_t i = 0; i < got; ++i) {
      if (sawReturn) {
        *pos = at + i + (block[i] == '\n');
        return length;
      }
      if (block[i] == '\r') {
        sawReturn = 1;
      } else if (block[i] != '\n' && length < MAX_ITEM) {
        item[length++] = block[i];
      }
    }
    at += got;
    if (got < BLOCK) {
      *pos = at;
      return length;
    }
  }
}

static int openOrFail(const char* path, int flags) {
  int fd = open(path, flags | O_CLOEXEC, 0666);
  if (fd < 0) fail(path);
  return fd;
}

/* Record `number` (1-based), or nothing below record 1; one read per fetch. */
static void fetch(int fd, long number, char* record) {
  memset(record, 0, RECORD);
  if (number < 1) return;
  if (pread(fd, record, RECORD, (number - 1) * RECORD) < 0) fail("pread");
}

static int holds(const char* record, size_t size, const char* word) {
  return memmem(record, size, word, strlen(word)) != NULL;
}

/* The entry line of the joined records: name, time, city and speed in their columns. */
static size_t layout(const char* entry, size_t length, char* line, int dropped) {
  const char* onAt = memmem(entry, length, "on at", 5);
  size_t nameLength = onAt ? (size_t)(onAt - entry) : 0;
  const char* from = memmem(entry, length, "from", 4);
  memset(line, ' ', 80);
  memcpy(line, entry, nameLength < 25 ? nameLength : 25);
  if (from && from - entry >= 9) memcpy(line + 25, from - 9, 8);
  if (from) {
    const char* city = from + 5;
    size_t cityLength = 0;
    while (city + cityLength < entry + length && cityLength < 24 &&
           !(city[cityLength] >= '1' && city[cityLength] <= '9') &&
           memcmp(city + cityLength, ",  ", 3) != 0)
      ++cityLength;
    memcpy(line + 36, city, cityLength);
  }
  if (dropped) {
    memcpy(line + 60, "DROPPED CARRIER!", 16);
    return 76;
  }
  const char* word = memmem(entry, length, "BAUD", 4);
  if (!word || word - entry < 6) return 60;
  const char* window = word - 6;
  size_t skip = 0;
  while (skip < 10 && window[skip] == ' ')
    ++skip;
  memcpy(line + 60, window + skip, 10 - skip);
  if (memcmp(window + 10, ",N", 2) == 0) return 70 - skip;
  memcpy(line + 70 - skip, " MNP", 4);
  return 74 - skip;
}

int main(void) {
  char paths[3][256];
  long numbers[2];
  int config = openOrFail("CALL1.CFG", O_RDONLY);
  long pos = 0;
  for (int i = 0; i < 5; ++i) {
    size_t length = readItem(config, &pos);
    item[length] = '\0';
    if (i < 3) {
      snprintf(paths[i], sizeof paths[i], "%.255s", item);
    } else {
      numbers[i - 3] = strtol(item, NULL, 10);
    }
  }
  close(config);

  int bulletin = openOrFail(paths[1], O_WRONLY | O_CREAT | O_TRUNC);
  putLine(bulletin, "{NS", 3);
  int header = openOrFail(paths[2], O_RDONLY);
  for (pos = 0; !atEnd(header, pos);)
    putLine(bulletin, item, readItem(header, &pos));
  close(header);
  static const char* const heading[] = {" WHO ", "                     ", "TIME ON", "      ",
                                        "FROM",  "                 ",     "BAUD RATE"};
  for (int i = 0; i < 7; ++i)
    put(bulletin, heading[i], strlen(heading[i]));
  put(bulletin, "\r\n", 2);

  int log = openOrFail(paths[0], O_RDONLY | O_CREAT);
  long records = (lseek(log, 0, SEEK_END) + RECORD / 2) / RECORD;
  long limit = numbers[0];
  long listed = 0;
  char entry[2 * RECORD], status[RECORD], line[80];
  for (long number = records; number >= 1;) {
    fetch(log, number, entry);
    if (!holds(entry, RECORD, "on at")) {
      if (listed == limit) break;
      number -= 1;
      continue;
    }
    fetch(log, number - 2, status);
    int dropped = holds(status, RECORD, "Carrier dropped");
    if (dropped) fetch(log, number, status);
    if (holds(status, RECORD, "** LOGON DENIED **")) {
      if (listed == limit) break;
      number -= 1;
      continue;
    }
    fetch(log, number - 1, entry + RECORD);
    size_t length = 2 * RECORD;
    while (length > 0 && entry[length - 1] == ' ')
      --length;
    /* A call without a name is passed over as a record that is no logon: the scan goes on at
     * the record below its entry. A sysop's call is passed over whole. */
    if (holds(entry, length, "NAME UNAVAILABLE")) {
      if (listed == limit) break;
      number -= 1;
      continue;
    }
    if (holds(entry, length, "SYSOP")) {
      number -= 2;
      continue;
    }
    putLine(bulletin, line, layout(entry, length, line, dropped));
    number -= 2;
    if (listed == limit) break;
    ++listed;
  }
  close(log);

  for (long blank = 1; blank <= numbers[1] && blank <= 32766; ++blank)
    put(bulletin, "\r\n", 2);
  put(bulletin, "Last Callers Log v", 18);
  put(bulletin, QUORLIST_VERSION, 4);
  putLine(bulletin, " - quorlist", 11);
  putLine(bulletin, "Updated after every call: see who was on before you.", 52);
  putLine(bulletin, "{PB", 3);
  close(bulletin);
  return 0;
}
