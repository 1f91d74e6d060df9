// Fuzz target: the replace table's pattern list parser and the two replace
// commands over what it parsed. The first byte picks the switches (first-hit,
// streaming or in-memory), the bytes up to the first NUL are the pattern
// list, the rest is the file. The parse returns 0 or 9 and every pattern stays
// within its limits; the in-memory replace gives the file a plain model of
// the table gives (each pattern over the whole text in turn, left to right,
// case-sensitive); the streaming replace, whose table needs equal lengths,
// gives the same file or refuses the table and leaves the file as it was.
// A table that would grow the text past the memory limit is refused with
// the message that names what the file needs, and the file stays as it was.
// The limit is 256 KB here: it caps what one input can grow the text to, so
// that every input stays quick (a few passes over at most that much) and the
// refusal is met often (one short pattern with a long replacement reaches it).
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/genopts.h"
#include "lib/output.h"
#include "lib/fileset/walk.h"
#include "lib/result.h"
#include "lib/tool/replace.h"
#include "lib/tool/tooloutput.h"
#include "lib/tool/toolwalk.h"

namespace {

// The commands' output is dropped: a run checks results, not texts, except
// the messages, kept for the refusal a run checks.
struct DropOutput final : ToolSink {
  void put(const char*, int32_t, const char*, ToolTextKind) override {}
};
DropOutput dropOutput;
struct KeptMessages final : MessageSink {
  std::string text;
  void receive(int32_t, const char* message) override { text += message ? message : ""; }
  void trace(const char*) override {}
};
KeptMessages keptMessages;

std::string readBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The model's replace; *peak the most memory a step holds (the text before
// it and the text after it). A step that would hold more than limit bytes is
// not made: the text before it comes back, with *peak above the limit.
std::string modelReplace(std::string text, bool firstHit, num limit, size_t* peak) {
  *peak = 0;
  for (int32_t p = 0; p < replaceState.table.count; p++) {
    std::string source((const char*)replaceState.table.sources[p], (size_t)replaceState.table.sourceLengths[p]);
    std::string destination((const char*)replaceState.table.destinations[p], (size_t)replaceState.table.destinationLengths[p]);
    size_t hits = 0;
    for (size_t at = 0, found; (found = text.find(source, at)) != std::string::npos; at = found + source.size()) {
      hits++;
      if (firstHit) break;
    }
    if (hits == 0) continue;
    size_t outSize = text.size() + hits * destination.size() - hits * source.size();
    if (text.size() + outSize > *peak) *peak = text.size() + outSize;
    if ((num)(text.size() + outSize) > limit) return text;
    std::string out;
    out.reserve(outSize);
    size_t at = 0;
    for (size_t found; (found = text.find(source, at)) != std::string::npos;) {
      out.append(text, at, found - at);
      out += destination;
      at = found + source.size();
      if (firstHit) break;
    }
    out.append(text, at, std::string::npos);
    text = out;
    if (firstHit) break;
  }
  return text;
}

const num FUZZ_MEMORY_LIMIT = 256 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  outputState.host = &keptMessages;
  toolOutput.sink = &dropOutput;
  if (size < 1) return 0;
  num savedLimit = generalSwitches.memoryLimit;
  generalSwitches.memoryLimit = FUZZ_MEMORY_LIMIT;
  uint8_t switches = data[0];
  const char* begin = (const char*)data + 1;
  const char* end = (const char*)data + size;
  const char* split = (const char*)memchr(begin, '\0', (size_t)(end - begin));
  std::string list(begin, split ? split : end);
  std::string content = split ? std::string(split + 1, end) : std::string();
  globalOptions.slashPatterns = (switches & 1) != 0;
  globalOptions.firstHit = (switches & 2) != 0;
  globalOptions.caseSensitive = 1;
  globalOptions.noCaseGiven = 0;
  globalOptions.quiet = 1;
  globalOptions.simulate = 0;
  globalOptions.verbose = 0;
  replaceState.table.clear();
  toolWalk.fatalStop = 0;
  int32_t result = replaceState.table.parsePatternList(list.c_str(), "list");
  FUZZ_CHECK(result == RESULT_DONE || result == RESULT_REPORTED, "parse gave %d", (int)result);
  FUZZ_CHECK(replaceState.table.count >= 0 && replaceState.table.count <= REPLACE_PATTERN_LIMIT, "%d patterns",
             (int)replaceState.table.count);
  for (int32_t p = 0; p < replaceState.table.count; p++) {
    FUZZ_CHECK(replaceState.table.sourceLengths[p] >= 1 && replaceState.table.sourceLengths[p] <= REPLACE_PATTERN_BYTES,
               "source of %d bytes", (int)replaceState.table.sourceLengths[p]);
    FUZZ_CHECK(replaceState.table.destinationLengths[p] >= 0 &&
                   replaceState.table.destinationLengths[p] <= REPLACE_PATTERN_BYTES,
               "destination of %d bytes", (int)replaceState.table.destinationLengths[p]);
  }
  if (result == RESULT_DONE && replaceState.table.count > 0 && !content.empty()) {
    const std::string& path = writeScratchFile((const uint8_t*)content.data(), content.size());
    Coi file(path.c_str(), nullptr);
    bool streaming = (switches & 4) != 0;
    bool equalLengths = true;
    for (int32_t p = 0; p < replaceState.table.count; p++)
      equalLengths &= replaceState.table.sourceLengths[p] == replaceState.table.destinationLengths[p];
    keptMessages.text.clear();
    int32_t replaced = streaming ? replaceInFile(&file) : replaceInFileInMemory(&file);
    std::string after = readBack(path);
    size_t peak = 0;
    std::string model = modelReplace(content, globalOptions.firstHit != 0, generalSwitches.memoryLimit, &peak);
    bool overLimit = keptMessages.text.find("memory limit exceeded") != std::string::npos;
    if (streaming && !equalLengths) {
      FUZZ_CHECK(replaced == RESULT_REPORTED && after == content, "unequal lengths were not refused");
    } else if (overLimit) {
      // Refused: only a text that grows past the limit is, and it stays as it was.
      FUZZ_CHECK(replaced == RESULT_REPORTED && after == content, "a refused table changed the file");
      FUZZ_CHECK((num)peak > generalSwitches.memoryLimit, "refused %zu bytes under the limit", peak);
      FUZZ_CHECK(keptMessages.text.find("-memlimit=") != std::string::npos, "the refusal names no limit");
    } else {
      FUZZ_CHECK(replaced == RESULT_DONE, "replace gave %d", (int)replaced);
      // A text past the limit that the program could still hold (its block
      // grew early enough) is beyond what the model makes.
      FUZZ_CHECK((num)peak > generalSwitches.memoryLimit || after == model, "replace differs from the model");
    }
  }
  replaceState.table.clear();
  toolWalk.fatalStop = 0;
  generalSwitches.memoryLimit = savedLimit;
  return 0;
}
