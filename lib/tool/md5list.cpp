// MD5 lists: the list line writer, the verifier, the content compare, the
// order-independent list digest and the snapfile target lines.
#include "lib/tool/md5list.h"

#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/fileset/filedigest.h"
#include "lib/fileset/walk.h"
#include "lib/linereader.h"
#include "lib/md5.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/progress.h"
#include "lib/progressline.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "lib/tool/tooloutput.h"

// Writes and checks lists of MD5 digests. The writer and the verifier both digest a file with
// addFileToDigest and turn the result into text with digestToHex, so a list line and its later
// check can be compared as strings. Both show their progress through showThroughput, which reads
// the running total scanTotalBytes. The list digest instead hashes the lines themselves and adds
// up the results in addToSum. The settings are taken from md5ListState, which also collects the
// snapfile names.
Md5ListState md5ListState;

const int32_t MD5_HEX_SIZE = 33;          // 32 digits and the terminator
const num BYTES_PER_MEGABYTE = 1000000;

// ---- helpers ----------------------------------------------------------------------

static void showThroughput(uint32_t files, const char* verb, const char* name, uint32_t skip) {
  uint32_t megabytes = (uint32_t)(scanTotalBytes / BYTES_PER_MEGABYTE);
  uint32_t perMsec = (uint32_t)getBytesPerMsec();
  if (skip > 0)
    progressLine.setInfo("%u files %u mb %u kbs skip %u", files, megabytes, perMsec, skip);
  else
    progressLine.setInfo("%u files %u mb %u kbs", files, megabytes, perMsec);
  progressLine.setInfoWidth((int32_t)strlen(progressLine.info));
  progressLine.setStatus(verb, name, nullptr, PROGRESS_KEEP_INFO);
}

// ---- the list writer ------------------------------------------------------------------

int32_t writeMd5Line(Coi* file) {
  KFTMD5 digest;
  // The digest comes first, so a file that cannot be read leaves no line in the output and is not
  // counted.
  if (addFileToDigest(file->getName(), &digest, false, false) != RESULT_DONE) return RESULT_REPORTED;
  char hex[MD5_HEX_SIZE];
  digestToHex(digest.digest(), hex);
  const char* name = md5ListState.settings.relativeNames ? file->rootrelname() : file->getName();
  toolWriteFormat("%s *%s\n", hex, name);
  scanProgress.countFile();
  showThroughput(scanProgress.getFiles(), "read ", file->getName(), 0);
  return RESULT_DONE;
}

// ---- the verifier ---------------------------------------------------------------------

int32_t verifyMd5List(char* listText, const char* baseDir) {
  uint32_t step = md5ListState.settings.spotCheckStep;
  uint32_t lineTotal = 0;
  for (const char* p = listText; *p; p++)
    if (*p == '\n') lineTotal++;
  // One line out of step + 1 is checked: a step of 4 gives 100 / 5 = 20%.
  if (step > 0 && !globalOptions.quiet) toolPrint("spot-checking %02u%% of files (skip=%u).\n", 100 / (step + 1), step);

  int32_t result = RESULT_DONE;
  uint32_t checked = 0, failed = 0, lineNumber = 0, toSkip = 0;
  char line[MD5_LIST_LINE_LIMIT + 1];
  char path[MD5_LIST_LINE_LIMIT * 2 + 2];
  num startTick = (num)getTicks();
  for (char* cursor = listText; *cursor;) {
    char* end = strchr(cursor, '\n');
    size_t length = end ? (size_t)(end - cursor) : strlen(cursor);
    char* next = end ? end + 1 : cursor + length;
    lineNumber++;
    // The size passed includes the terminator: a line of 71 characters asks for 72, and one of
    // 4096 or more is cut to 4096.
    copyString(line, cursor, (long)(length < (size_t)MD5_LIST_LINE_LIMIT ? length + 1 : MD5_LIST_LINE_LIMIT + 1));
    cursor = next;
    removeCRLF(line);
    if (!line[0]) continue;
    if (step > 0) {
      if (toSkip > 0) {
        toSkip--;
        continue;
      }
      toSkip = step;
    }
    char* separator = strstr(line, " *");
    if (!separator) {
      reportError("illegal format in line %u:\n\"%s\"\n", lineNumber, line);
      failed++;
      // RESULT_REPORTED is final: the tests before the later |= keep the verify bits from being
      // mixed into it.
      result = RESULT_REPORTED;
      continue;
    }
    *separator = '\0';
    // md5sum puts a backslash before the digest when it has escaped the name; it is stepped over
    // so that the 32 digits compare.
    const char* digestText = line[0] == '\\' ? line + 1 : line;
    char* name = separator + 2;
    for (char* p = name; *p; p++)
      if (*p == '/') *p = '\\';
    showThroughput(checked, "verfy", name, step);
    progressLine.setPercent((num)lineTotal, (num)lineNumber, "files");
    if (baseDir && baseDir[0])
      joinPath(path, (long)sizeof(path), baseDir, name);
    else
      copyString(path, name, (long)sizeof(path));

    KFTMD5 digest;
    if (addFileToDigest(path, &digest, false, false) != RESULT_DONE) {
      failed++;
      if (result != RESULT_REPORTED) result |= MD5_VERIFY_UNREADABLE;
    } else {
      char hex[MD5_HEX_SIZE];
      digestToHex(digest.digest(), hex);
      if (strcmp(hex, digestText) != 0) {
        reportError("MD5 mismatch: %s\n", path);
        failed++;
        if (result != RESULT_REPORTED) result |= MD5_VERIFY_MISMATCH;
      }
    }
    checked++;
    if (checkUserAbort(true, false)) break;
  }
  progressLine.clear();

  if (failed > 0) {
    reportError("%u files of %u failed verification.\n", failed, checked);
    toolPrint("info : %u files checked", checked);
  } else {
    toolPrint("OK. %u files checked", checked);
  }
  // Ticks count as milliseconds, and bytes per millisecond equal kb per second: 5,000,000 bytes in
  // 2500 ticks print as 5 mb, 2 sec, 2000 kb/sec. A zero time is taken as 1 to avoid dividing by
  // zero.
  num elapsed = (num)getTicks() - startTick;
  if (globalOptions.quiet)
    toolPrint(".\n");
  else
    toolPrint(", %u mb, %u sec, %u kb/sec.\n", (uint32_t)(scanTotalBytes / BYTES_PER_MEGABYTE),
              (uint32_t)(elapsed / 1000), (uint32_t)(scanTotalBytes / (elapsed > 0 ? elapsed : 1)));
  return result;
}

// ---- content compare and list digest ---------------------------------------------------

bool haveSameContent(const char* referencePath, const char* path, uint8_t* outReferenceDigest,
                     uint8_t* outDigest) {
  uint8_t first[MD5_DIGEST_SIZE] = {}, second[MD5_DIGEST_SIZE] = {};   // zero for a file that cannot be read
  // Both files are read even when the first fails, so that both outputs are filled. The read flags
  // are needed in the result because two unreadable files would have equal zero digests.
  bool firstRead = getFileDigest(referencePath, first) == RESULT_DONE;
  bool secondRead = getFileDigest(path, second) == RESULT_DONE;
  if (outReferenceDigest) memcpy(outReferenceDigest, first, MD5_DIGEST_SIZE);
  if (outDigest) memcpy(outDigest, second, MD5_DIGEST_SIZE);
  return firstRead && secondRead && memcmp(first, second, MD5_DIGEST_SIZE) == 0;
}

// Adds a digest to the 128-bit little-endian sum. A sum instead of an XOR:
// two equal lines must not cancel each other out.
static void addToSum(uint8_t* sum, const uint8_t* digest) {
  // Byte 0 is the lowest: 0xFF + 0x01 gives 0x100, so 0x00 is stored and 1 is carried into the
  // next byte. The carry out of byte 15 is dropped, which makes the sum modulo 2 to the 128.
  unsigned carry = 0;
  for (int i = 0; i < MD5_DIGEST_SIZE; i++) {
    unsigned total = (unsigned)sum[i] + digest[i] + carry;
    sum[i] = (uint8_t)total;
    carry = total >> 8;
  }
}

int32_t getListDigest(const char* listPath, uint8_t* out16) {
  memset(out16, 0, MD5_DIGEST_SIZE);
  FILE* file = openFile(listPath, "rb");
  if (!file) return reportError("cannot read: %s\n", listPath) + RESULT_REPORTED;
  // The line reader buffers ahead in state of its own, so it is reset before this file and again
  // after it, lest bytes of one file turn up in the lines of another.
  resetLineReader();
  char line[LIST_DIGEST_LINE_LIMIT + LINE_BUFFER_RESERVE];
  int32_t result = RESULT_DONE;
  for (;;) {
    int length = readBufferedLine(line, (int)sizeof(line), file, nullptr);
    // After a read error out16 holds the sum of the lines before it, so the caller must look at
    // the result first.
    if (length == READ_LINE_ERROR) {
      result = RESULT_REPORTED;
      break;
    }
    if (length <= 0) break;
    removeCRLF(line);
    for (char* p = line; *p; p++)
      if (*p == '\\') *p = '/';
    if (globalOptions.verbose) toolPrint("sum: \"%s\"\n", line);
    KFTMD5 digest;
    digest.update(line, (uint32_t)strlen(line));
    addToSum(out16, digest.digest());
  }
  fclose(file);
  resetLineReader();
  return result;
}

// ---- snapfile targets -----------------------------------------------------------------

int32_t addSnapTarget(const char* name) {
  const char* shown = skipDotBackslash(name);
  toolWriteFormat(":# %s\n", shown);
  if (md5ListState.snapTargets.getCount() >= SNAP_TARGET_LIMIT) return reportError("too many snapfile targets\n") + RESULT_REPORTED;
  return md5ListState.snapTargets.addEntry(shown) == 0 ? RESULT_DONE : RESULT_REPORTED;
}
