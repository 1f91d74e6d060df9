// Fuzz target: configuration lines applied to the option table
// (VLConfig::applyConfigLine), the way a configuration file feeds them: one
// "key value" a line, the value behind the blanks after the key, its number
// read by configValueNumber. Whatever the lines hold, every row must stay
// within its buffer, and the table must survive a round trip: the keyed rows
// written back as lines (VLConfig::writeKeyLine) and applied to a fresh table
// give the same strings, numbers and font arrays.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "settings/desktopqueries.h"
#include "settings/optiontable.h"
#include "support/testtablelinks.h"

namespace {

uint8_t linuxMode, useMainFont2;
int32_t bookmarkStyle;
TestTableLinks tableLinks;

// A table as at start: buffers filled with the row texts, defaults set.
void freshTable() {
  static std::vector<OptionRow> firstRun(optionRows, optionRows + OPTION_ROW_COUNT);
  for (int32_t i = 0; i < OPTION_ROW_COUNT; i++) {
    optionRows[i].text = firstRun[i].text;
    optionRows[i].help = firstRun[i].help;
    optionRows[i].flags = firstRun[i].flags;
  }
  vlConfig.desktop = nullptr;
  linuxMode = useMainFont2 = 0;
  bookmarkStyle = 0;
  tableLinks.linuxMode = &linuxMode;
  tableLinks.useMainFont2 = &useMainFont2;
  tableLinks.bookmarkStyle = &bookmarkStyle;
  tableLinks.link();
  FUZZ_CHECK(vlConfig.init() == 0, "init failed");
  FUZZ_CHECK(vlConfig.resetToDefaults() == 0, "resetToDefaults failed");
}

// Applies every "key value" line of the text; returns the lines taken.
int applyLines(const std::string& text) {
  int taken = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    size_t keyEnd = line.find_first_of(" \t");
    std::string key = line.substr(0, keyEnd);
    if (key.empty()) continue;
    size_t valueStart = keyEnd == std::string::npos ? line.size() : line.find_first_not_of(" \t", keyEnd);
    std::string value = valueStart == std::string::npos ? "" : line.substr(valueStart);
    taken += vlConfig.applyConfigLine(key.c_str(), value.c_str(), configValueNumber(value.c_str()));
  }
  return taken;
}

// What a row holds, as text: strings, numbers (switches as 0 or 1) and arrays.
std::vector<std::string> snapshot() {
  std::vector<std::string> rows;
  for (const OptionRow& row : optionRows) {
    std::string held;
    if (row.type == OPTION_STRING && row.buffer) {
      size_t length = strnlen(row.buffer, (size_t)row.length + 10);
      FUZZ_CHECK(length <= (size_t)row.length, "row %d holds %zu characters in room for %d", row.id, length,
                 row.length);
      held = row.buffer;
    } else if (row.type == OPTION_BOOL) {
      held = row.value ? "1" : "0";
    } else if (row.type == OPTION_INT) {
      held = std::to_string(row.value);
    } else if (row.type == OPTION_INT_ARRAY && row.buffer) {
      for (int32_t i = 0; i < row.length; i++) held += std::to_string(vlConfig.getArrayValue(row.id, i)) + ",";
    }
    rows.push_back(held);
  }
  return rows;
}

std::string writeKeyedRows() {
  char* text = nullptr;
  size_t length = 0;
  FILE* file = open_memstream(&text, &length);
  FUZZ_CHECK(file != nullptr, "open_memstream failed");
  for (const OptionRow& row : optionRows)
    if (row.key[0]) FUZZ_CHECK(vlConfig.writeKeyLine("", file, row.id) == 1, "row %d not written", row.id);
  fclose(file);
  std::string out(text, length);
  free(text);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  freshTable();
  applyLines(bytesAsText(data, size));
  std::vector<std::string> first = snapshot();

  for (int32_t slot = 0; slot < FONT_SLOT_COUNT; slot++) {
    FontRecord font;
    int32_t spacing = 0;
    FUZZ_CHECK(vlConfig.getFont(slot, &font, &spacing) == 0, "getFont %d failed", slot);
    FUZZ_CHECK(strlen(font.faceName) <= (size_t)FONT_FACE_CHARS, "face name of slot %d too long", slot);
  }
  int32_t steps = vlConfig.getHistorySteps();
  FUZZ_CHECK(steps == 0 || (steps >= 3 && steps <= HISTORY_STEPS_MAX), "history of %d steps", steps);
  vlConfig.getReloadDelaySizeMb();
  vlConfig.isFileMaskActive();
  vlConfig.isDirMaskActive();
  vlConfig.isAutoReloadMaskActive();
  vlConfig.digestValues(OPTION_FIRST_ID, OPTION_LAST_ID);

  std::string written = writeKeyedRows();
  freshTable();
  applyLines(written);
  std::vector<std::string> second = snapshot();
  // The radio rows of main and book font 1 have no key: a fresh table takes
  // them from the fonts in use, and only a switched-on font 2 line clears them.
  for (int32_t i = 0; i < OPTION_ROW_COUNT; i++)
    FUZZ_CHECK(first[i] == second[i] || optionRows[i].id == OPT_USE_MAIN_FONT_1 ||
                   optionRows[i].id == OPT_USE_BOOK_FONT_1, "row %d was \"%s\", read back \"%s\"", optionRows[i].id,
               shown(first[i]).c_str(), shown(second[i]).c_str());
  return 0;
}
