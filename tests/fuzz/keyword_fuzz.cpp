// Fuzz target: the keyword parser, Config::parseKeyword, fed one "keyword
// value" a line the way the file and the VELM_CONFIG pairs feed it (the
// option table first, then the built-in keywords and colours). Whatever the
// lines hold, the parser answers 0 or 9, and 9 exactly when it said the
// keyword is unknown or its value is not one the keyword takes; every text field and option row stays within its
// buffer; and every setting with a range stays in it.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fresh_options.h"
#include "fuzz/fuzz_support.h"
#include "lib/charclass.h"
#include "lib/genopts.h"
#include "settings/config.h"
#include "settings/desktopqueries.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "settings/startupenv.h"

namespace {

#define CHECK_TEXT(field) \
  FUZZ_CHECK(strnlen(field, sizeof(field)) < sizeof(field), "%s lost its terminator", #field)

#define CHECK_RANGE(value, low, high) \
  FUZZ_CHECK((value) >= (low) && (value) <= (high), "%s = %ld outside %ld..%ld", #value, (long)(value), \
             (long)(low), (long)(high))

void checkConfig(const Config& c) {
  CHECK_TEXT(c.areaText);
  CHECK_TEXT(c.spaceText);
  CHECK_TEXT(c.fileMonitorOptions);
  CHECK_TEXT(c.background);
  CHECK_TEXT(c.backgroundAlign);
  CHECK_TEXT(c.centralBookDir);
  CHECK_TEXT(c.separatorLine);
  for (int32_t v = 0; v < CLIP_VIEWS; v++) {
    CHECK_TEXT(c.clipFind[v]);
    CHECK_TEXT(c.clipPath[v]);
    CHECK_TEXT(c.clipFindWork[v]);
    CHECK_TEXT(c.clipPathWork[v]);
  }
  FUZZ_CHECK(!strcmp(c.backgroundAlign, "desktop") || !strcmp(c.backgroundAlign, "window"), "background-align %s",
             c.backgroundAlign);
  CHECK_RANGE(c.maxLoadMb, 20, INT32_MAX);
  FUZZ_CHECK(c.maxCacheMb == 0 || c.maxCacheMb >= 200, "maxcache %ld", (long)c.maxCacheMb);
  FUZZ_CHECK(c.mouseBookDelay == -1 || (c.mouseBookDelay >= 50 && c.mouseBookDelay <= 30000), "mousebookdelay %ld",
             (long)c.mouseBookDelay);
  FUZZ_CHECK(c.wordShowTime == 0 || (c.wordShowTime >= 100 && c.wordShowTime <= 10000), "wordshowtime %ld",
             (long)c.wordShowTime);
  FUZZ_CHECK(c.wordShowDelay == 0 || (c.wordShowDelay >= 100 && c.wordShowDelay <= 10000), "wordshowdelay %ld",
             (long)c.wordShowDelay);
  CHECK_RANGE(c.cursorBlinkSpeed, 1000, 5000);
  CHECK_RANGE(c.startBookmarkSet, 1, 9);
  CHECK_RANGE(c.surfSensitivity, 1, 50);
  CHECK_RANGE(c.expandWeight, 100, 500);
  for (int32_t i = 0; i < CLIP_DELAYS; i++) CHECK_RANGE(c.clipAutoDelays[i], 0, 3600000);
  FUZZ_CHECK(c.clipReadDelay == c.clipAutoDelays[0], "read delay %ld", (long)c.clipReadDelay);
  for (int32_t i = 1; i <= COLOR_COUNT; i++) CHECK_RANGE(c.getColor(i), 0u, 0xFFFFFFu);
  for (const OptionRow& row : optionRows)
    if (row.type == OPTION_STRING && row.buffer)
      FUZZ_CHECK(strnlen(row.buffer, (size_t)row.length + 10) <= (size_t)row.length, "row %d overran", row.id);
}

// A line as the log keeps it (control characters as blanks, the tail of a
// long text).
std::string keptLine(std::string text) {
  if (text.size() > 4096) text.resize(4096);
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  if (text.size() > (size_t)MESSAGE_LOG_LINE_CHARS) text = text.substr(text.size() - MESSAGE_LOG_LINE_CHARS);
  return text;
}

bool logHolds(const std::string& line) {
  for (int i = 0; i < MESSAGE_LOG_LINES; i++)
    if (line == messageLog.lines[i]) return true;
  return false;
}

bool logSaysUnknown(const std::string& keyword) {
  return logHolds(keptLine("[error] error: unknown config keyword: \"" + keyword + "\""));
}

// A number or yes/no keyword given another value is refused with its own
// error line, which names the keyword and quotes the value's start.
bool logSaysWrongValue(const std::string& keyword, const std::string& value) {
  std::string quoted = std::string(value.c_str()).substr(0, 30);
  std::string start = "[error] error: wrong value for " + keyword + ": \"" + quoted + "\", supply ";
  return logHolds(keptLine(start + "a number")) || logHolds(keptLine(start + "yes or no"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  freshOptionTable();
  portableMode = 0;
  num savedLimit = generalSwitches.memoryLimit;
  uint8_t savedLimitGiven = generalSwitches.memoryLimitGiven;

  Config* config = new Config();
  linkOptionTable(config);
  for (const std::string& raw : splitLines(data, size)) {
    std::string line = raw;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    size_t keyEnd = line.find_first_of(" \t");
    std::string keyword = line.substr(0, keyEnd);
    size_t valueStart = keyEnd == std::string::npos ? line.size() : line.find_first_not_of(" \t", keyEnd);
    std::string value = valueStart == std::string::npos ? "" : line.substr(valueStart);

    clearMessageLog();
    int32_t rc = config->parseKeyword(keyword.c_str(), value.c_str());
    FUZZ_CHECK(rc == 0 || rc == 9, "parseKeyword gave %d for \"%s\"", rc, shown(line).c_str());
    FUZZ_CHECK((rc == 9) == (logSaysUnknown(keyword) || logSaysWrongValue(keyword, value)), "answer %d and the log disagree for \"%s\"",
               rc, shown(line).c_str());
    checkConfig(*config);

    FontSpec font = {0, 0, 0, 0};
    parseFontSpec(keyword.c_str(), value.c_str(), &font);
    FUZZ_CHECK(font.width >= 0 && font.height >= 0 && font.weight >= 0, "font text of \"%s\"", shown(value).c_str());
  }
  configState.optionTableConfig = nullptr;
  delete config;
  vlConfig.links = nullptr;
  vlConfig.fonts = nullptr;
  highCharThreshold = HIGH_CHARS_OFF;
  generalSwitches.memoryLimit = savedLimit;
  generalSwitches.memoryLimitGiven = savedLimitGiven;
  return 0;
}
