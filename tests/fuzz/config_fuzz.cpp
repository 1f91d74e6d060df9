// Fuzz target: a configuration file text loaded through Config::load, with
// its keyword lines, option rows, language blocks and "on key" user-command
// blocks. Whatever the file holds, the load must keep an untouched copy of
// every byte (the save writes changed lines into it), every text field and
// option row must stay within its buffer, the user commands and languages
// must be readable, and a snapshot copy and the release must be clean.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fresh_options.h"
#include "fuzz/fuzz_support.h"
#include "lib/charclass.h"
#include "lib/tables.h"
#include "settings/config.h"
#include "settings/desktopqueries.h"
#include "settings/optiontable.h"
#include "settings/startupenv.h"

namespace {

#define CHECK_TEXT(field) \
  FUZZ_CHECK(strnlen(field, sizeof(field)) < sizeof(field), "%s lost its terminator", #field)

void checkConfig(const Config& c) {
  CHECK_TEXT(c.areaText);
  CHECK_TEXT(c.spaceText);
  CHECK_TEXT(c.findMaskText);
  CHECK_TEXT(c.pathMaskText);
  CHECK_TEXT(c.docsCandidate);
  CHECK_TEXT(c.exeCandidate);
  CHECK_TEXT(c.configPath);
  CHECK_TEXT(c.lastErrorText);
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
  FUZZ_CHECK(c.languages.count >= 0 && c.languages.count <= LANGUAGE_LIMIT, "%d languages", c.languages.count);
  for (int32_t i = 0; i < c.languages.count; i++)
    FUZZ_CHECK(c.languages.getLanguage(i) != nullptr && c.languages.getLanguage(i)->name != nullptr,
               "language %d without name", i);
  if (c.userCommands)
    for (int32_t i = 0; i < c.userCommands->getCount(); i++) c.userCommands->getEntry(i, __LINE__);
  for (const OptionRow& row : optionRows)
    if (row.type == OPTION_STRING && row.buffer)
      FUZZ_CHECK(strnlen(row.buffer, (size_t)row.length + 10) <= (size_t)row.length, "row %d overran", row.id);
}

// Every language keeps its keywords sorted, without a word twice, with one
// group mask per keyword. The user-command blocks are cut out of the file as
// they stand: a user command ("on " left out)
// has a blank in its first line and continues only on lines that begin with a
// blank, a TAB or "//".
void checkBlocks(const Config& c, const uint8_t* data, size_t size) {
  for (int32_t i = 0; i < c.languages.count; i++) {
    const Language* language = c.languages.getLanguage(i);
    const StringTable& words = language->keywords;
    FUZZ_CHECK(words.count == language->groupMasks.count, "language %d: %d keywords, %d masks", i, words.count,
               language->groupMasks.count);
    FUZZ_CHECK(language->extensions[0] == ' ', "language %d extensions \"%s\"", i, shown(language->extensions).c_str());
    for (int32_t k = 1; k < words.count; k++) {
      int order = language->noCase ? compareNoCase(words.entries[k - 1], words.entries[k])
                                   : strcmp(words.entries[k - 1], words.entries[k]);
      FUZZ_CHECK(order < 0, "language %d keywords out of order at %d", i, k);
    }
  }
  int32_t commands = c.userCommands ? c.userCommands->getCount() : 0;
  for (int32_t i = 0; i < commands; i++) {
    std::string entry = c.userCommands->entries[i];
    std::string withOn = "on " + entry;
    FUZZ_CHECK(memmem(data, size, withOn.data(), withOn.size()) != nullptr,
               "user command %d is no piece of the file: \"%s\"", i, shown(entry).c_str());
    size_t firstEnd = entry.find_first_of("\r\n");
    FUZZ_CHECK(entry.find(' ') < firstEnd || (firstEnd == std::string::npos && entry.find(' ') != std::string::npos),
               "user command %d has no blank in its first line", i);
    for (size_t at = entry.find('\n'); at != std::string::npos; at = entry.find('\n', at + 1)) {
      const char* next = entry.c_str() + at + 1;
      FUZZ_CHECK(next[0] == ' ' || next[0] == '\t' || (next[0] == '/' && next[1] == '/'),
                 "user command %d goes on with a line \"%.20s\"", i, shown(next).c_str());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  freshOptionTable();
  portableMode = 0;
  const std::string& path = writeScratchFile(data, size);

  Config* config = new Config();
  linkOptionTable(config);
  FUZZ_CHECK(config->setConfigPath(path.c_str()) == 0, "setConfigPath failed");
  int32_t rc = config->load(false);
  FUZZ_CHECK(rc == CONFIG_LOADED || rc == CONFIG_STOPPED, "load gave %d", rc);
  FUZZ_CHECK(config->savedText && config->configLength == (num)size &&
                 memcmp(config->savedText, data, size) == 0,
             "the kept copy of the file differs (%lld bytes)", (long long)config->configLength);
  checkConfig(*config);
  checkBlocks(*config, data, size);
  for (int32_t id = 0; id <= CONFIG_KEY_LIMIT; id++) config->isTouched(id);
  for (int32_t i = 0; i <= COLOR_COUNT + 1; i++) config->getColor(i);
  config->hasUserCommand("f5");
  config->listUserCommands();

  Config* snapshot = new Config();
  FUZZ_CHECK(snapshot->copyFrom(*config) == 0, "copyFrom failed");
  checkConfig(*snapshot);
  checkBlocks(*snapshot, data, size);
  delete snapshot;

  // Loading the same file again into the same object frees the first load.
  int32_t languages = config->languages.count;
  int32_t commands = config->userCommands ? config->userCommands->getCount() : 0;
  rc = config->load(false);
  FUZZ_CHECK(rc == CONFIG_LOADED || rc == CONFIG_STOPPED, "second load gave %d", rc);
  checkConfig(*config);
  checkBlocks(*config, data, size);
  FUZZ_CHECK(config->languages.count == languages, "%d languages, then %d", languages, config->languages.count);
  FUZZ_CHECK((config->userCommands ? config->userCommands->getCount() : 0) == commands,
             "%d user commands, then others", commands);
  configState.optionTableConfig = nullptr;
  delete config;
  vlConfig.links = nullptr;
  vlConfig.fonts = nullptr;
  highCharThreshold = HIGH_CHARS_OFF;
  return 0;
}
