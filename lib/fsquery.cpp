// File-system questions, time texts and date parsing. The system calls are
// those of osfile.h; local-time conversion has a Win32 and a POSIX body, both
// with 64-bit times.
#include "lib/fsquery.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "lib/genopts.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/result.h"

// ---- local time ------------------------------------------------------------------

#ifdef _WIN32
static bool toLocalTime(num time, struct tm* out) {
  __time64_t t = (__time64_t)time;
  return _localtime64_s(out, &t) == 0;
}

// _mktime64 also normalises the fields, so callers may pass values out of range, such as negative
// seconds. It gives -1 when the time cannot be represented.
static num fromLocalTime(struct tm* fields) { return (num)_mktime64(fields); }
#else
static bool toLocalTime(num time, struct tm* out) {
  time_t t = (time_t)time;
  return localtime_r(&t, out) != nullptr;
}

static num fromLocalTime(struct tm* fields) { return (num)mktime(fields); }
#endif

// ---- existence and directories ----------------------------------------------------

static bool hasWildcard(const char* path) { return strchr(path, '*') || strchr(path, '?'); }

bool isDir(const char* path) {
  // In self-test mode the name alone decides: "." and names containing "dir" count as directories,
  // and the disk is not asked.
  if (generalSwitches.selfTestMode) return strcmp(path, ".") == 0 || strstr(path, "dir") != nullptr;
  // A pattern such as "C:\dir\*" names no single directory, so it is refused before the system is
  // asked.
  if (hasWildcard(path)) return false;
  uint32_t attributes = 0;
  if (!pathHasAttributes(path, &attributes)) return false;
  return (attributes & ATTRIBUTE_DIRECTORY) != 0;
}

bool fileExists(const char* path, bool allowDir) {
  uint32_t attributes = 0;
  if (!pathHasAttributes(path, &attributes)) return false;
  return allowDir || !(attributes & ATTRIBUTE_DIRECTORY);
}

// Judges the spelling only, without asking the file system: "C:" and "src\" look like directories,
// "src" does not, even if such a directory exists.
bool isDirLikeName(const char* text) {
  if (!text[0]) return false;
  if (strcmp(text, ".") == 0 || strcmp(text, "..") == 0) return true;
  char last = text[strlen(text) - 1];
  return last == '\\' || last == ':';
}

// ---- status ---------------------------------------------------------------------------

// The root of a share ("\\server\share") has no C-runtime status; "\\server"
// alone is nothing at all.
enum NetworkPathKind { NOT_NETWORK, SERVER_ONLY, SHARE_ROOT, BELOW_SHARE };

// Looks for the same separator that opens the path. "\\server" has none after the server,
// "\\server\share" has one and "\\server\share\x" has a second, which gives the three network
// kinds in turn.
static NetworkPathKind networkPathKind(const char* path) {
  char separator = path[0];
  if (!((separator == '\\' || separator == '/') && path[1] == separator)) return NOT_NETWORK;
  const char* afterServer = strchr(path + 2, separator);
  if (!afterServer) return SERVER_ONLY;
  return strchr(afterServer + 1, separator) ? BELOW_SHARE : SHARE_ROOT;
}

// Fills the outputs whose pointers are not null, from the attributes or from the runtime status.
// On -1 they are left unwritten, except for the raw buffer, which is zeroed first.
int getFileStat(const char* path, bool* isDir, bool* readable, bool* writable, num* mtime, num* size,
                FileTimes* times, void* rawStatus, int rawSize, int flags) {
  if (rawStatus && rawSize > 0) memset(rawStatus, 0, (size_t)rawSize);
  NetworkPathKind kind = networkPathKind(path);
  if (kind == SERVER_ONLY) return -1;
  // A share root has no runtime status, so it takes the attribute route even without the flag. On
  // this route the raw buffer stays zero.
  if ((flags & STAT_BY_ATTRIBUTES) || kind == SHARE_ROOT) {
    FileAttributeData data;
    if (!readFileAttributes(path, &data)) return -1;
    if (isDir) *isDir = (data.attributes & ATTRIBUTE_DIRECTORY) != 0;
    if (readable) *readable = true;
    if (writable) *writable = !(data.attributes & ATTRIBUTE_READONLY);
    if (size) *size = data.size;
    if (mtime) *mtime = data.lastWriteTime;
    if (times) {
      times->creationTime = data.creationTime;
      times->lastAccessTime = data.lastAccessTime;
    }
    return 0;
  }
  SystemStatus status;
  // A buffer that is too small is not handed on. The other outputs are still filled, and the size
  // is reported only at the end.
  bool rawFits = rawStatus && rawSize >= RAW_STATUS_MIN;
  if (readSystemStatus(path, &status, rawFits ? rawStatus : nullptr, rawSize) != 0) return -1;
  if (isDir) *isDir = status.isDir;
  if (readable) *readable = status.readable;
  if (writable) *writable = status.writable;
  if (mtime) *mtime = status.mtime;
  if (size) *size = status.size;
  if (times) {
    times->creationTime = status.creationTime;
    times->lastAccessTime = status.accessTime;
  }
  if (rawStatus && !rawFits) return reportError("internal #1090: statbuf too small\n") + RESULT_REPORTED;
  return 0;
}

num getFileSize(const char* path) {
  num size = 0;
  if (getFileStat(path, nullptr, nullptr, nullptr, nullptr, &size, nullptr, nullptr, 0, 0) != 0) return -1;
  return size;
}

num getFileSizeBySeek(const char* path) {
  FILE* file = openFile(path, "rb");
  if (!file) return -1;
  num size = sizeOfOpenFile(file);   // 64-bit: right past 2 GB as well
  fclose(file);
  return size;
}

num getFileTime(const char* path) {
  num mtime = 0;
  if (getFileStat(path, nullptr, nullptr, nullptr, &mtime, nullptr, nullptr, nullptr, 0, 0) != 0) return 0;
  return mtime;
}

// For a path without status getFileTime gives 0, so the age comes out as the whole time since
// 1970: a missing file seems very old.
num getFileAge(const char* path) { return getCurrentTime() - getFileTime(path); }

// An existing path answers through its status flag. Without status the answer is an optimistic
// true, unless probe is 1, when an attempt to create the file decides.
bool isWritablePath(const char* path, int probe) {
  bool writable = false;
  if (getFileStat(path, nullptr, nullptr, &writable, nullptr, nullptr, nullptr, nullptr, 0, 0) == 0) return writable;
  if (probe != 1) return true;
  // Only a file this probe created itself may be removed again.
  switch (createNewFile(path)) {
    case 0:
      removeFile(path);
      return true;
    case 1:
      // Nothing is removed in this case: the status is asked again, and the path counts as
      // writable only if it now has one with the flag set.
      return getFileStat(path, nullptr, nullptr, &writable, nullptr, nullptr, nullptr, nullptr, 0, 0) == 0 &&
             writable;
  }
  return false;
}

int clearReadOnly(const char* path) {
  FileAttributeData data;
  if (!readFileAttributes(path, &data)) return RESULT_REPORTED;
  // Only the read-only bit is taken out of the word just read, so hidden, system and the other
  // bits are written back as they were.
  if (!writeFileAttributes(path, data.attributes & ~ATTRIBUTE_READONLY)) return RESULT_REPORTED;
  return RESULT_DONE;
}

// ---- volumes ------------------------------------------------------------------------

int getVolumeInfo(const char* root, num* total, num* available, char* fileSystem, int fileSystemSize, char* label,
                  int labelSize, uint32_t* serial) {
  *total = -1;
  *available = -1;
  copyString(fileSystem, "", fileSystemSize);
  copyString(label, "", labelSize);
  *serial = 0;
  char volumeName[VOLUME_NAME_SIZE];
  uint32_t serialNumber = 0;
  volumeName[0] = '\0';
  if (!readVolumeName(root, fileSystem, fileSystemSize, volumeName, VOLUME_NAME_SIZE, &serialNumber))
    return reportError("unable to get volume information for %s\n", root) + RESULT_REPORTED;
  char text[VOLUME_NAME_SIZE + 20];
  // The label starts with the serial number as eight hex digits: serial 0x1A2B3C with the name
  // DATA gives "001A2B3C DATA". The 20 spare characters of the buffer cover the digits, the blank
  // and the terminator.
  snprintf(text, sizeof(text), "%08lX %s", (unsigned long)serialNumber, volumeName);
  copyString(label, text, labelSize);
  *serial = serialNumber;
  if (!readVolumeSpace(root, total, available)) return reportError("unable to get free space of %s\n", root) + RESULT_REPORTED;
  return RESULT_DONE;
}

#ifdef _WIN32
// The drive root "X:\" of the path, or of the current directory for a path
// without a drive letter; false for a network path.
static bool volumeRootOf(const char* path, char* root, long rootSize) {
  char copy[VOLUME_PATH_CHARS + 1];
  copyString(copy, path, sizeof(copy));
  // Without a drive letter the current directory supplies it: "\dir" and "dir\x" both give "C:\"
  // while the current directory is on C. A path that starts with a doubled separator is a network
  // path and ends with false.
  if (copy[0] == '\0' || copy[1] != ':') {
    if ((copy[0] == '\\' && copy[1] == '\\') || (copy[0] == '/' && copy[1] == '/')) return false;
    if (!readCurrentDir(copy, sizeof(copy)) || copy[1] != ':') return false;
  }
  char drive[4] = {copy[0], ':', '\\', '\0'};
  copyString(root, drive, rootSize);
  return true;
}
#else
// POSIX has no drive letters: the volume of the path is asked for through
// the path itself, or its nearest existing parent.
static bool volumeRootOf(const char* path, char* root, long rootSize) {
  if (pathRefusalReason(path)[0]) return false;
  char copy[VOLUME_PATH_CHARS + 1];
  copyString(copy, path[0] ? path : ".", sizeof(copy));
  // Climbs one level a round until something exists: "/data/new/x" with only "/data" present is
  // cut to "/data/new", then to "/data". Each cut shortens the copy, so the climb ends at "/" or
  // "." at the latest.
  while (!pathHasAttributes(copy, nullptr)) {
    char* cut = strrchr(copy, '\\');
    char* slash = strrchr(copy, '/');
    if (!cut || (slash && slash > cut)) cut = slash;
    if (!cut) {
      copyString(copy, ".", sizeof(copy));
      break;
    }
    // Only the leading separator is left. Cutting there would leave an empty text, so the root
    // itself is used.
    if (cut == copy) {
      copyString(copy, "/", sizeof(copy));
      break;
    }
    *cut = '\0';
  }
  copyString(root, copy, rootSize);
  return true;
}
#endif

int getVolumeInfoOfPath(const char* path, num* total, num* available, char* fileSystem, int fileSystemSize,
                        char* label, int labelSize, uint32_t* serial) {
  char root[VOLUME_PATH_CHARS + 1];
  if (!volumeRootOf(path, root, sizeof(root))) return -1;
  return getVolumeInfo(root, total, available, fileSystem, fileSystemSize, label, labelSize, serial);
}

// ---- time texts ------------------------------------------------------------------------

const char* formatTime(num time, int flags) {
  // One buffer per thread: the text is overwritten by that thread's next call, so two results
  // cannot be used in one print call.
  static thread_local char text[TIME_TEXT_SIZE];
  struct tm fields;
  memset(&fields, 0, sizeof(fields));
  int year = 0, month = 0;
  if (toLocalTime(time, &fields)) {
    year = fields.tm_year + 1900;
    month = fields.tm_mon + 1;
  } else {
    memset(&fields, 0, sizeof(fields));
  }
  if (!(flags & 1)) {
    snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", year, month, fields.tm_mday, fields.tm_hour,
             fields.tm_min, fields.tm_sec);
    // Position 10 is the blank after "2024-03-05". The digit form below has its blank at position
    // 8, and the form without a blank ignores the TAB flag.
    if (flags & 4) text[10] = '\t';
  } else if (!(flags & 2)) {
    snprintf(text, sizeof(text), "%04d%02d%02d%02d%02d%02d", year, month, fields.tm_mday, fields.tm_hour,
             fields.tm_min, fields.tm_sec);
  } else {
    snprintf(text, sizeof(text), "%04d%02d%02d %02d%02d%02d", year, month, fields.tm_mday, fields.tm_hour,
             fields.tm_min, fields.tm_sec);
    if (flags & 4) text[8] = '\t';
  }
  return text;
}

// True only for a keyword or an amount with a unit. Other text gives false, yet *time may still
// have received the current time, so the value counts only after true.
bool parseRelativeTime(const char* text, num* time) {
  struct tm fields;
  memset(&fields, 0, sizeof(fields));
  toLocalTime(getCurrentTime(), &fields);
  // -1 lets the conversion decide whether daylight saving applies, since the changed date may lie
  // on the other side of a switch.
  fields.tm_isdst = -1;
  size_t length = strlen(text);
  bool recognised = true;
  if (strcmp(text, "now") == 0) {
  } else if (strcmp(text, "today") == 0) {
    fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
  } else if (strcmp(text, "tomonth") == 0) {
    fields.tm_mday = 1;
    fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
  } else if (strcmp(text, "toyear") == 0) {
    fields.tm_mon = 0;
    fields.tm_mday = 1;
    fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
  } else if (length >= 2 && length <= 4 && strchr("dhms", text[length - 1])) {
    long amount = atol(text);
    long unit = text[length - 1] == 'd' ? 86400 : text[length - 1] == 'h' ? 3600 : text[length - 1] == 'm' ? 60 : 1;
    // The seconds may go far below zero here, and the conversion carries them back into days: "7d"
    // subtracts 604800, "90m" subtracts 5400.
    fields.tm_sec -= (int)(amount * unit);   // at most 9999 days: fits an int
  } else {
    recognised = false;
  }
  num result = fromLocalTime(&fields);
  if (result <= 0) {
    reportError("cannot calc time: %s\n", text);
    return false;
  }
  *time = result;
  return recognised;
}

static const char* const monthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// 1..12 for the three letters at text, 0 when they name no month.
static unsigned monthOf(const char* text) {
  for (unsigned i = 0; i < 12; i++)
    if (strncmp(text, monthNames[i], 3) == 0) return i + 1;
  return 0;
}

int parseDateTime(const char* text, num* time) {
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int length = (int)strlen(text);
  // The length alone picks the format, so one extra blank leads to another case or to the refusal.
  // The forms of 19 and 14 characters are those formatTime writes with flags 0 and 1.
  switch (length) {
    case 24:
    case 26:
    case 30:
      // "05 Mar 2024 12:30:45 GMT" has 24 characters: atol stops after the day, the month starts
      // at position 3 and the year at 7.
      day = (unsigned)atol(text);
      month = monthOf(text + 3);
      if (!month) return reportError("wrong date/time format.0: %s\n", text + 3) + RESULT_REPORTED;
      if (sscanf(text + 7, "%4u %2u:%2u:%2u", &year, &hour, &minute, &second) != 4)
        return reportError("wrong date/time format.0: %s\n", text + 7) + RESULT_REPORTED;
      break;
    case 19:
      if (sscanf(text, "%4u-%2u-%2u %2u:%2u:%2u", &year, &month, &day, &hour, &minute, &second) != 6)
        return reportError("wrong date/time format.1: %s\n", text) + RESULT_REPORTED;
      break;
    case 14:
      if (sscanf(text, "%4u%2u%2u%2u%2u%2u", &year, &month, &day, &hour, &minute, &second) != 6)
        return reportError("wrong date/time format.2: %s\n", text) + RESULT_REPORTED;
      break;
    case 12: {
      month = monthOf(text);
      if (!month) return reportError("wrong date/time format.3: %s\n", text) + RESULT_REPORTED;
      // Two forms share this length. "Mar 05 12:30" matches here and takes the current year; "Mar
      // 05  2024" fails at the colon and is read as a date with a year.
      if (sscanf(text + 4, "%2u %2u:%2u", &day, &hour, &minute) == 3) {
        struct tm now;
        memset(&now, 0, sizeof(now));
        toLocalTime(getCurrentTime(), &now);
        year = (unsigned)(now.tm_year + 1900);
      } else {
        // The failed match has already stored the 20 of 2024 as the hour, so the time is cleared
        // before the year form is read.
        hour = minute = 0;
        if (sscanf(text + 4, "%2u  %4u", &day, &year) != 2)
          return reportError("wrong date/time format.4: %s\n", text + 4) + RESULT_REPORTED;
      }
      break;
    }
    case 11:
      month = monthOf(text);
      if (!month) return reportError("wrong date/time format.5: %s\n", text) + RESULT_REPORTED;
      if (sscanf(text + 4, "%2u %4u", &day, &year) != 2)
        return reportError("wrong date/time format.6: %s\n", text + 4) + RESULT_REPORTED;
      break;
    case 10:
      if (sscanf(text, "%4u-%2u-%2u", &year, &month, &day) != 3)
        return reportError("wrong date format.7: %s\n", text) + RESULT_REPORTED;
      break;
    case 8:
      if (sscanf(text, "%4u%2u%2u", &year, &month, &day) != 3)
        return reportError("wrong date format.8: %s\n", text) + RESULT_REPORTED;
      break;
    default:
      return reportError("wrong date and/or time format.9: \"%s\"\n", text) + RESULT_REPORTED;
  }
  // The scans limit only the number of digits, so each field's range is tested here before it goes
  // into the signed tm fields.
  if (year < 1970) return reportError("unexpected year: %u\n", year) + RESULT_REPORTED;
  if (month < 1 || month > 12) return reportError("unexpected month: %u in \"%s\" %d\n", month, text, length) + RESULT_REPORTED;
  if (day < 1 || day > 31) return reportError("unexpected day: %u\n", day) + RESULT_REPORTED;
  if (hour > 23) return reportError("unexpected hour: %u\n", hour) + RESULT_REPORTED;
  if (minute > 59) return reportError("unexpected minute: %u\n", minute) + RESULT_REPORTED;
  if (second > 59) return reportError("unexpected second: %u\n", second) + RESULT_REPORTED;
  struct tm fields;
  memset(&fields, 0, sizeof(fields));
  fields.tm_year = (int)year - 1900;
  fields.tm_mon = (int)month - 1;
  fields.tm_mday = (int)day;
  fields.tm_hour = (int)hour;
  fields.tm_min = (int)minute;
  fields.tm_sec = (int)second;
  fields.tm_isdst = -1;
  num result = fromLocalTime(&fields);
  // Time 0 is a proper result only on the epoch's own day. East of UTC the first hours of that day
  // come out negative and are refused.
  bool epochDay = year == 1970 && month == 1 && day == 1;
  if (result < 0 || (result == 0 && !epochDay))
    return reportError("invalid date/time: %s (%d %d %d)\n", text, (int)year - 1900, (int)month - 1, (int)day) + RESULT_REPORTED;
  *time = result;
  return RESULT_DONE;
}

// ---- console input ----------------------------------------------------------------

int readInputChar() {
  int c;
  // Line ends are skipped, so the Enter left over from an earlier answer is not taken as input.
  // EOF is neither of them, so it ends the loop and is returned.
  do {
    c = getchar();
  } while (c == '\r' || c == '\n');
  return c;
}
