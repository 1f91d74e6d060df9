// Fuzz target: Config::parseCommandLine with a VELM_CONFIG text. The first
// line of the input is the variable (an empty first line: no variable), the
// rest the command line. Every "-conf" names the target's own scratch file,
// so nothing outside it is read. Whatever the text holds, the parse answers
// 0 or 9, leaves the cursor inside the command line at the start of a word
// or at its end, keeps every text field within its buffer, keeps the
// variable's text without its quotes, and gives the same answer, cursor and
// settings when run again on a fresh configuration.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fresh_options.h"
#include "fuzz/fuzz_support.h"
#include "lib/charclass.h"
#include "lib/genopts.h"
#include "settings/commandline.h"
#include "settings/config.h"
#include "settings/desktopqueries.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "settings/startupenv.h"
#include "support/testport.h"

namespace {

const char* variable = nullptr;

void resetSwitches() {
  startEditor = helpRequested = noDictionary = bookOptionGiven = 0;
  syntaxHighlighting = 1;
  instanceId[0] = '\0';
  traceMode = verboseMode = 0;
}

#define CHECK_TEXT(field) \
  FUZZ_CHECK(strnlen(field, sizeof(field)) < sizeof(field), "%s lost its terminator", #field)

// What one parse leaves, for comparing two runs.
struct Outcome {
  int32_t result;
  size_t restOffset;
  std::string fields;
};

Outcome parseOnce(const std::string& commandLine, const std::string& configFile) {
  freshOptionTable();
  resetSwitches();
  Config* config = new Config();
  linkOptionTable(config);
  FUZZ_CHECK(config->setConfigPath(configFile.c_str()) == 0, "setConfigPath failed");
  const char* cursor = commandLine.c_str();
  int32_t rc = config->parseCommandLine(&cursor);
  FUZZ_CHECK(rc == 0 || rc == 9, "parseCommandLine gave %d", rc);
  const char* begin = commandLine.c_str();
  const char* end = begin + commandLine.size();
  FUZZ_CHECK(cursor >= begin && cursor <= end, "cursor outside the command line");
  FUZZ_CHECK(cursor == end || (*cursor != ' ' && *cursor != '\t'), "cursor on a blank: \"%.20s\"",
             shown(cursor).c_str());

  CHECK_TEXT(config->areaText);
  CHECK_TEXT(config->spaceText);
  CHECK_TEXT(config->findMaskText);
  CHECK_TEXT(config->pathMaskText);
  CHECK_TEXT(config->configPath);
  CHECK_TEXT(config->background);
  CHECK_TEXT(config->centralBookDir);
  CHECK_TEXT(instanceId);
  for (const OptionRow& row : optionRows)
    if (row.type == OPTION_STRING && row.buffer)
      FUZZ_CHECK(strnlen(row.buffer, (size_t)row.length + 10) <= (size_t)row.length, "row %d overran", row.id);

  if (variable) {
    std::string expected = variable;
    if (!expected.empty() && expected[0] == '"') {
      expected.erase(0, 1);
      if (!expected.empty() && expected.back() == '"') expected.pop_back();
    }
    FUZZ_CHECK(config->envText && expected == config->envText, "envText \"%s\"",
               shown(config->envText ? config->envText : "(null)").c_str());
  }

  Outcome outcome;
  outcome.result = rc;
  outcome.restOffset = (size_t)(cursor - begin);
  outcome.fields = std::string(config->areaText) + "|" + config->spaceText + "|" + config->findMaskText + "|" +
                   config->pathMaskText + "|" + config->background + "|" + instanceId + "|" +
                   std::to_string(config->linuxMode) + std::to_string(traceMode) + std::to_string(config->fastLoad) +
                   std::to_string(config->startInMasterFrame) + std::to_string(config->isolatedFrame) +
                   std::to_string(config->maxLoadMb) + "|" + vlConfig.getBookmarkPath();
  configState.optionTableConfig = nullptr;
  delete config;
  return outcome;
}

bool answerBox(int32_t kind, const char* caption, const char* text) { return false; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  portableMode = 0;
  TestPort testPort;
  port.messageBox = answerBox;
  num savedLimit = generalSwitches.memoryLimit;
  uint8_t savedLimitGiven = generalSwitches.memoryLimitGiven;
  const std::string configText = "config-version 154\r\nmaxload 600\r\nframemode master\r\n";
  const std::string& configFile = writeScratchFile((const uint8_t*)configText.data(), configText.size());

  std::string text = bytesAsText(data, size);
  size_t lineFeed = text.find('\n');
  std::string variableText = lineFeed == std::string::npos ? text : text.substr(0, lineFeed);
  std::string commandLine = lineFeed == std::string::npos ? "" : text.substr(lineFeed + 1);
  variable = variableText.empty() ? nullptr : variableText.c_str();
  port.readEnvironment = [](const char*) -> const char* { return variable; };

  // Every -conf names the scratch file; what follows it is the next word.
  std::string safe;
  for (size_t at = 0; at < commandLine.size();) {
    if (commandLine.compare(at, 5, "-conf") == 0) {
      safe += "-conf " + configFile + " ";
      at += 5;
    } else {
      safe += commandLine[at++];
    }
  }

  Outcome first = parseOnce(safe, configFile);
  Outcome again = parseOnce(safe, configFile);
  FUZZ_CHECK(first.result == again.result && first.restOffset == again.restOffset && first.fields == again.fields,
             "a second parse differs: %d/%d at %zu/%zu, \"%s\" / \"%s\"", first.result, again.result,
             first.restOffset, again.restOffset, shown(first.fields).c_str(), shown(again.fields).c_str());

  variable = nullptr;
  resetSwitches();
  vlConfig.links = nullptr;
  vlConfig.fonts = nullptr;
  highCharThreshold = HIGH_CHARS_OFF;
  generalSwitches.memoryLimit = savedLimit;
  generalSwitches.memoryLimitGiven = savedLimitGiven;
  return 0;
}
