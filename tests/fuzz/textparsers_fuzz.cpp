// Fuzz target: the small readers of outside text in the library and the store:
// numbers and sizes from configuration values and options, dates and times,
// the byte and text searches, name lists and trimmed name comparison, path
// texts, the bounded copy, version records, numeric keys and the copy index. The input is cut at its first LF
// into a first text and the rest. Nothing may read or write outside the texts,
// overflow a number, or answer outside the text it searched.
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/filelist.h"
#include "lib/fsquery.h"
#include "lib/keymap.h"
#include "lib/paths.h"
#include "lib/strtest.h"
#include "text/textstore.h"

namespace {

bool insideText(const char* hit, const std::string& text) {
  return hit >= text.c_str() && hit <= text.c_str() + text.size();
}

std::string lowered(std::string text) {
  for (char& c : text) c = (char)libraryLowerMap.entries[(unsigned char)c];
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  std::string all = bytesAsText(data, size);
  size_t lf = all.find('\n');
  std::string first = all.substr(0, lf);
  std::string rest = lf == std::string::npos ? "" : all.substr(lf + 1);
  const char* a = first.c_str();
  const char* b = rest.c_str();

  // Numbers: a decimal number read back from its own text is the same number.
  num value = textToNum(a);
  num decimal = decimalToNum(a);
  FUZZ_CHECK(decimalToNum(numToText(decimal, 0)) == decimal, "%lld does not read back", (long long)decimal);
  (void)value;
  numToHex(value, (int)(size % 70), nullptr);
  numToPaddedText(decimal, (int)(size % 90));
  num sizeValue = parseSizeValue(a, (size & 1) ? "-size" : nullptr);
  (void)sizeValue;
  int hex = parseHexByte(a);
  FUZZ_CHECK(hex >= -1 && hex <= 255, "hex byte %d", hex);
  decodeNumericKey(a);

  // Dates and times of the walk's time window, and the texts made of them.
  num when = 0;
  if (parseRelativeTime(a, &when)) formatTime(when, (int)(size & 7));
  when = 0;
  if (parseDateTime(a, &when) == 0) formatTime(when, (int)((size >> 3) & 7));

  // Path texts.
  isAbsolutePath(a);
  const char* relative = pathRelativeTo(a, b);
  FUZZ_CHECK(insideText(relative, rest), "pathRelativeTo left the path");
  const char* namePart = getPathNamePart(b);
  FUZZ_CHECK(insideText(namePart, rest), "getPathNamePart left the path");
  FUZZ_CHECK(strlen(toBackslashCopy(b)) <= (size_t)BACKSLASH_COPY_CHARS, "backslash copy too long");
  FUZZ_CHECK(strlen(toForwardSlashCopy(b)) <= (size_t)FORWARD_SLASH_COPY_CHARS, "slash copy too long");
  const char* sortPart = sortedNamePart(b);
  FUZZ_CHECK(insideText(sortPart, rest), "sortedNamePart left the name");
  isDirLikeName(a);
  isArchiveName(b);
  isArchiveToken(a);

  // Searches answer inside the text they searched.
  int offset = -5;
  if (findNoCase(b, a, &offset)) FUZZ_CHECK(offset >= 0 && (size_t)offset <= rest.size(), "offset %d", offset);
  if (findWildNoCase(b, a, &offset))
    FUZZ_CHECK(offset >= 0 && (size_t)offset + first.size() <= rest.size(), "wild offset %d", offset);
  const char* last = findLast(b, a);
  FUZZ_CHECK(!last || (insideText(last, rest) && !strncmp(last, a, first.size())), "findLast outside");
  last = findLastNoCase(b, a);
  FUZZ_CHECK(!last || insideText(last, rest), "findLastNoCase outside");
  const char* hit = findBytes(a, (num)first.size(), b, (num)rest.size());
  size_t plain = first.empty() ? std::string::npos : rest.find(first);
  FUZZ_CHECK(hit == (plain == std::string::npos ? nullptr : b + plain), "findBytes at %td, expected %zd",
             hit ? hit - b : -1, (ssize_t)plain);
  hit = findBytesNoCase(a, (num)first.size(), b, (num)rest.size());
  plain = first.empty() ? std::string::npos : lowered(rest).find(lowered(first));
  FUZZ_CHECK(hit == (plain == std::string::npos ? nullptr : b + plain), "findBytesNoCase at %td, expected %zd",
             hit ? hit - b : -1, (ssize_t)plain);

  // Name lists and name comparison.
  matchesPrefixList(a, b);
  matchesPrefixList(b, a);
  compareNamesTrimmed(a, b, 0);
  compareNamesTrimmed(a, b, 1);
  compareNoCase(a, b);
  compareN(a, b, (long)(size % 50), (size & 2) != 0);
  startsWithNoCase(a, b);
  endsWith(a, b);
  equalsNoCase(a, b);
  firstNonBlank(a);
  isStarToken(a);
  endsWithSlash(a, true);
  endsWithColon(a);
  skipDotBackslash(a);

  // The bounded copy never writes more than its size and always terminates.
  char small[24];
  memset(small, 'Z', sizeof(small));
  long room = (long)(size % 17);
  copyString(small, b, room);
  FUZZ_CHECK(small[17] == 'Z' && (room == 0 || strlen(small) < (size_t)room), "copyString overran %ld", room);
  std::string trimmed = rest;
  trimTrailingBlanks(&trimmed[0]);
  stripTrailingBackslashes(&trimmed[0]);
  char* cursor = &trimmed[0];
  skipWhitespace(cursor);
  skipToWhitespace(cursor);
  skipChars(cursor, a);
  skipToChars(cursor, a);
  FUZZ_CHECK(cursor >= trimmed.c_str() && cursor <= trimmed.c_str() + trimmed.size(), "cursor left the text");

  // A version record and the copy index of the file tool.
  StringMap map;
  (void)parseVersionRecord(b, (int32_t)rest.size(), map);   // most inputs are no record; only what was read counts
  for (int32_t i = 0; i < map.getCount(); i++) map.getByIndex(i);
  copyIndexText = b;
  getIndexedNumber(a);
  copyIndexText = nullptr;
  return 0;
}
