// File status records (see filestat.h). The raw time and attribute calls
// have POSIX bodies at the end of this file and Win32 bodies in
// filestat_win.cpp.
#include "lib/filestat.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "lib/console.h"
#include "lib/fsquery.h"
#include "lib/genopts.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/result.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

// ---- helpers -------------------------------------------------------------------------

bool isAboutOneHour(num seconds) { return seconds >= 3598 && seconds <= 3602; }

static num absolute(num value) { return value < 0 ? -value : value; }

// Division drops the part below a second, so a round trip through secondsToWindowsTime keeps whole
// seconds only.
num windowsTimeToSeconds(num windowsTime) { return windowsTime / WINDOWS_TICKS_PER_SECOND - WINDOWS_EPOCH_OFFSET; }

num secondsToWindowsTime(num seconds) { return (seconds + WINDOWS_EPOCH_OFFSET) * WINDOWS_TICKS_PER_SECOND; }

// Reduces a path to the text that read asks volume data for. "C:\data\x.txt" gives "C:\", and a
// relative or rooted path without a drive gives "\". The network file "\\srv\share\a.txt" gives
// "\\srv\share\", while a network directory keeps its whole path.
void getVolumeRoot(const char* path, bool isDirectory, char* out, int size) {
  char text[FILESTAT_VOLUME_PATH_SIZE];
  // A directory may get one more backslash below, so FILESTAT_VOLUME_PATH_SIZE must stay larger
  // than this copy limit.
  copyString(text, path, FILESTAT_VOLUME_PATH_CHARS + 1);
  size_t length = strlen(text);
  // With its closing backslash, a directory's own name survives the cut at the last backslash
  // further down.
  if (isDirectory && (length == 0 || text[length - 1] != '\\')) {
    text[length] = '\\';
    text[length + 1] = '\0';
  }
  if (text[0] && text[1] == ':') {
    char drive[4] = {text[0], ':', '\\', '\0'};
    copyString(out, drive, size);
    return;
  }
  if (!(text[0] == '\\' && text[1] == '\\')) {
    copyString(out, "\\", size);
    return;
  }
  // A network path keeps everything up to its last backslash.
  char* last = strrchr(text, '\\');
  if (last && last != text)
    last[1] = '\0';
  else
    copyString(text, "\\", sizeof(text));
  copyString(out, text, size);
}

// ---- the record ----------------------------------------------------------------------

void FileStat::reset() {
  isDir = readable = writable = 0;
  mtime = ctime = atime = 0;
  writeTime = creationTime = accessTime = 0;
  windowsTimes = 0;
  size = 0;
  attributes = 0;
  ntfs = 0;
  volumePath[0] = fileSystem[0] = volumeText[0] = '\0';
  timeText[0] = timeScratch[0] = attributeText[0] = difference[0] = '\0';
}

// Fills the record in stages, and the return code tells how far it got. After FILESTAT_NO_STATUS
// everything is zero; after FILESTAT_NO_VOLUME or FILESTAT_NO_ATTRIBUTES the basic status is valid
// but windowsTimes is still 0. The quiet switch silences just the message about unreadable
// attributes.
int32_t FileStat::read(const char* path, bool withVolume, bool quiet) {
  // Clearing first keeps values of an earlier file from surviving one of the early returns.
  reset();
  if (globalOptions.debug) printConsole("filestat.1: \"%s\"\n", path);
  bool directory = false, canRead = false, canWrite = false;
  num modified = 0, bytes = 0;
  FileTimes times = {0, 0};
  if (getFileStat(path, &directory, &canRead, &canWrite, &modified, &bytes, &times, nullptr, 0, 0) != 0)
    return FILESTAT_NO_STATUS;
  isDir = directory;
  readable = canRead;
  writable = canWrite;
  mtime = modified;
  size = bytes;
  // ctime holds the creation time here, not the POSIX time of the last status change.
  ctime = times.creationTime;
  atime = times.lastAccessTime;

  if (withVolume) {
    getVolumeRoot(path, directory, volumePath, FILESTAT_VOLUME_PATH_SIZE);
    if (globalOptions.debug) printConsole("filestat: \"%s\" => \"%s\"\n", path, volumePath);
    num total = 0, available = 0;
    uint32_t serial = 0;
    if (getVolumeInfoOfPath(volumePath, &total, &available, fileSystem, FILESTAT_TEXT_SIZE, volumeText,
                            FILESTAT_TEXT_SIZE, &serial) != 0)
      return FILESTAT_NO_VOLUME;
    if (globalOptions.debug) printConsole("\"%s\" => %s, %s\n", volumePath, fileSystem, volumeText);
    ntfs = strcmp(fileSystem, "NTFS") == 0;
  }

  RawFileTimes raw;
  uint32_t error = 0;
  if (!readRawFileTimes(path, &raw, &error)) {
    attributes = 0;
    if (!quiet) reportError("cannot read attributes: %s (rc %u)\n", path, (unsigned)error);
    return FILESTAT_NO_ATTRIBUTES;
  }
  attributes = raw.attributes;
  writeTime = raw.writeTime;
  creationTime = raw.creationTime;
  accessTime = raw.accessTime;
  // Set last, once all raw times are stored: differs uses writeTime only if both records carry
  // this 2, and otherwise falls back to mtime.
  windowsTimes = 2;
  return FILESTAT_READ;
}

// Compares this record with another, the sign of diff being positive when this one is newer. In
// newer mode only the time counts; otherwise size, access and attribute differences are returned
// ahead of a time difference. outOlder is written only when this record is older, so the caller
// has to initialise it.
int32_t FileStat::differs(const FileStat& other, bool newerMode, uint8_t* outOlder) {
  difference[0] = '\0';
  bool windows = windowsTimes == 2 && other.windowsTimes == 2;
  num now = getCurrentTime(), ageDays = 0, diff = 0;
  if (windows) {
    // The age is that of this record's file, in whole days: 10 days and 23 hours count as 10.
    ageDays = (now - windowsTimeToSeconds(writeTime)) / SECONDS_PER_DAY;
    diff = (writeTime - other.writeTime) / WINDOWS_TICKS_PER_SECOND;
  } else if (mtime != other.mtime) {
    ageDays = (now - mtime) / SECONDS_PER_DAY;
    diff = mtime - other.mtime;
  }

  int32_t timeCode = DIFFER_NONE;
  // With ignore3600 on, a gap of 3598 to 3602 seconds counts as equal, but only for a file older
  // than keepStaleDays. With keepStaleDays at 5, a gap of 3600 is passed over at 10 days of age
  // and still reported at 5.
  bool equal = absolute(diff) < SAME_TIME_TOLERANCE ||
               (generalSwitches.ignore3600 && isAboutOneHour(absolute(diff)) && ageDays > generalSwitches.keepStaleDays);
  bool trace = globalOptions.verbose >= 2;
  if (!equal && newerMode) {
    // Write times of 1000 and 400 seconds give a diff of 600, a newer code. A diff of -3600 leaves
    // the code at DIFFER_NONE and is told to the caller only as OLDER_BY_ONE_HOUR.
    if (diff > 0) {
      timeCode = windows ? DIFFER_NEWER_WINDOWS : DIFFER_NEWER_RUNTIME;
      snprintf(difference, sizeof(difference), windows ? "newer, wft by %s sec" : "newer, uft by %s sec",
               numToText(diff, 0));
      if (trace) printConsole("wft diff %d [%d]\n", (int)diff, windows ? 1 : 2);
    } else if (outOlder) {
      *outOlder = isAboutOneHour(-diff) ? OLDER_BY_ONE_HOUR : OLDER_BY_TIME;
    }
  } else if (!equal) {
    if (windows ? writeTime != other.writeTime : diff != 0) {
      timeCode = windows ? DIFFER_TIME_WINDOWS : DIFFER_TIME_RUNTIME;
      snprintf(difference, sizeof(difference), windows ? "time, wft by %s sec" : "time, uft by %s sec",
               numToText(diff, 0));
      if (trace) printConsole("wft diff %d [%d]\n", (int)diff, windows ? 3 : 4);
    }
    if (diff < 0 && outOlder) *outOlder = OLDER_BY_TIME;
  }
  if (newerMode) return timeCode;

  if (size != other.size) return DIFFER_SIZE;
  if (readable != other.readable) return DIFFER_READABLE;
  if (writable != other.writable) return DIFFER_WRITABLE;
  // Bits outside the mask are ignored, so two files may differ in them and still match.
  uint32_t mine = attributes & COMPARED_ATTRIBUTE_BITS, theirs = other.attributes & COMPARED_ATTRIBUTE_BITS;
  if (mine != theirs) {
    if (trace) printConsole("[win_attributes differ, %x %x]\n", (unsigned)mine, (unsigned)theirs);
    return DIFFER_ATTRIBUTES;
  }
  if (globalOptions.verbose >= 3) printConsole("[win_attributes match, %x %x]\n", (unsigned)mine, (unsigned)theirs);
  return timeCode;
}

// A text stored by differs goes first because it carries the number of seconds; the fixed names
// serve a record without one.
const char* FileStat::getDifferenceName(int32_t code) const {
  if (difference[0]) return difference;
  switch (code) {
    case DIFFER_NONE: return "none";
    case DIFFER_SIZE: return "size";
    case DIFFER_READABLE: return "isreadable";
    case DIFFER_WRITABLE: return "iswriteable";
    case DIFFER_ATTRIBUTES: return "attributes";
    case DIFFER_TIME_WINDOWS: return "time, wft";
    case DIFFER_NEWER_WINDOWS: return "newer, wft";
    case DIFFER_NEWER_RUNTIME: return "newer, uft";
    case DIFFER_TIME_RUNTIME: return "time, uft";
  }
  return "unknown";
}

// ---- texts and dumps ------------------------------------------------------------------

const char* FileStat::getAttributeText() {
  // Each flag has a fixed place and the trailing blank stays: attributes 0x21 give "r--a ".
  copyString(attributeText, "---- ", FILESTAT_ATTRIBUTE_TEXT_SIZE);
  if (attributes & 0x01) attributeText[0] = 'r';
  if (attributes & 0x02) attributeText[1] = 'h';
  if (attributes & 0x04) attributeText[2] = 's';
  if (attributes & 0x20) attributeText[3] = 'a';
  return attributeText;
}

// Fetches only the raw status block and leaves the record's fields as they are.
int32_t FileStat::readRawStatus(const char* path, void* buffer, int32_t bufferSize) {
  // The sum prints and returns in one statement; it equals RESULT_REPORTED only as long as
  // reportError returns 0.
  if (bufferSize != RAW_STATUS_SIZE) return reportError("internal 612112005\n") + RESULT_REPORTED;
  return getFileStat(path, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, buffer, bufferSize, 0) == 0
             ? RESULT_DONE
             : RESULT_NOTHING_DONE;
}

// ---- write-back -----------------------------------------------------------------------

int32_t FileStat::writeTimes(const char* path) {
  // The record must hold times from read or setLocalWriteTime. In the POSIX body a zero write or
  // access time leaves that time of the file unchanged.
  uint32_t error = writeRawFileTimes(path, writeTime, creationTime, accessTime);
  if (!error) return RESULT_DONE;
  reportError("cannot set file time (rc=%u): %s %s\n", (unsigned)error, path, "");
  if (isAccessDenied(error)) reportNote("make sure you have full access rights. maybe you have to be administrator.\n");
  return RESULT_REPORTED;
}

int32_t FileStat::writeAttributes(const char* path) {
  // Zero is also what reset and a failed read leave behind, so it is refused rather than written
  // as "clear every attribute".
  if (!attributes) return reportError("no attributes to set for %s\n", path) + RESULT_REPORTED;
  uint32_t error = writeRawAttributes(path, attributes);
  if (!error) return RESULT_DONE;
  reportError("failed to set attributes (rc=%u): %s %s\n", (unsigned)error, path, "");
  if (isAccessDenied(error)) reportNote("make sure you have full access rights. maybe you have to be administrator.\n");
  return RESULT_REPORTED;
}

int32_t FileStat::setLocalWriteTime(const char* path, int year, int month, int day, int hour, int minute,
                                    int second) {
  num seconds = 0;
  if (!localTimeToSeconds(year, month, day, hour, minute, second, &seconds))
    return reportError("cannot convert time for: %s %u\n", path, (unsigned)year) + RESULT_REPORTED;
  // Both forms of the time are updated, so differs sees the new one whichever it compares. This
  // happens before the write, so the record keeps the new time even if the write fails.
  writeTime = secondsToWindowsTime(seconds);
  mtime = seconds;
  // The zeros stand for creation and access time and, in the POSIX body, leave the access time
  // alone.
  uint32_t error = writeRawFileTimes(path, writeTime, 0, 0);
  if (!error) return RESULT_DONE;
  return reportError("cannot set file time (rc=%u): %s %s\n", (unsigned)error, path, "") + RESULT_REPORTED;
}

// ---- system calls: POSIX bodies --------------------------------------------------------

#ifndef _WIN32
static num toWindowsTime(const struct timespec& t) {
  // One tick is 100 nanoseconds, so 500,000,000 ns become 5,000,000 ticks; a remainder below 100
  // ns is lost.
  return secondsToWindowsTime((num)t.tv_sec) + (num)t.tv_nsec / 100;
}

bool readRawFileTimes(const char* path, RawFileTimes* out, uint32_t* outError) {
  char systemPath[SYSTEM_PATH_SIZE];
  FileAttributeData data;
  struct stat st;
  // Cleared so that a failure which sets no errno is reported as ENOENT and not as a stale code
  // from an earlier call.
  errno = 0;
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE) || stat(systemPath, &st) != 0 ||
      !readFileAttributes(path, &data)) {
    *outError = errno ? (uint32_t)errno : (uint32_t)ENOENT;
    return false;
  }
  out->attributes = data.attributes;
  out->writeTime = toWindowsTime(st.st_mtim);
  // The creation time comes from readFileAttributes in whole seconds, unlike the other two, which
  // keep their fraction.
  out->creationTime = secondsToWindowsTime(data.creationTime);
  out->accessTime = toWindowsTime(st.st_atim);
  return true;
}

// POSIX keeps no creation time that could be set; it is left as it is.
uint32_t writeRawFileTimes(const char* path, num writeTime, num creationTime, num accessTime) {
  (void)creationTime;
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return (uint32_t)ENOENT;
  struct timespec times[2];
  // utimensat expects the access time first and the modification time second.
  num values[2] = {accessTime, writeTime};
  for (int i = 0; i < 2; i++) {
    if (values[i] == 0) {
      times[i].tv_sec = 0;
      times[i].tv_nsec = UTIME_OMIT;
    } else {
      // The epoch is subtracted in ticks so that the fraction survives: 15,000,000 ticks after
      // 1970 become 1 second and 500,000,000 ns.
      num since1970 = values[i] - WINDOWS_EPOCH_OFFSET * WINDOWS_TICKS_PER_SECOND;
      times[i].tv_sec = (time_t)(since1970 / WINDOWS_TICKS_PER_SECOND);
      times[i].tv_nsec = (long)(since1970 % WINDOWS_TICKS_PER_SECOND) * 100;
    }
  }
  return utimensat(AT_FDCWD, systemPath, times, 0) == 0 ? 0 : (uint32_t)errno;
}

uint32_t writeRawAttributes(const char* path, uint32_t attributes) {
  errno = 0;
  return writeFileAttributes(path, attributes) ? 0 : (uint32_t)(errno ? errno : ENOENT);
}

// POSIX uses EACCES for missing permission and EPERM for operations kept to the owner or a
// privileged user; both lead to the hint about access rights.
bool isAccessDenied(uint32_t error) { return error == (uint32_t)EACCES || error == (uint32_t)EPERM; }

// mktime normalises fields that are out of range, so 31 April becomes 1 May instead of failing. On
// failure out is not written.
bool localTimeToSeconds(int year, int month, int day, int hour, int minute, int second, num* out) {
  struct tm fields;
  memset(&fields, 0, sizeof(fields));
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  fields.tm_isdst = -1;
  time_t result = mktime(&fields);
  // -1 is also the valid time one second before 1970 began in UTC, which is therefore refused too.
  if (result == (time_t)-1) return false;
  *out = (num)result;
  return true;
}
#endif
