// Fuzz target: the MD5 list verifier over one list text. The first byte picks
// the spot-check step (0 to 3), the rest is the list. The names are read
// inside a private folder that holds the file "a" ("abc"): ".." in the input
// becomes "._" so no name leaves it. The answer is RESULT_REPORTED exactly
// when a line that the step checks has no " *", else a combination of the
// mismatch and unreadable bits; a list of matching lines for "a" passes.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/tool/md5list.h"

namespace {

std::string folder;

void makeFolder() {
  if (!folder.empty()) return;
  char pattern[] = "/tmp/velm-fuzz-md5-XXXXXX";
  if (!mkdtemp(pattern)) abort();
  folder = pattern;
  FILE* file = fopen((folder + "/a").c_str(), "wb");
  if (!file) abort();
  fwrite("abc", 1, 3, file);
  fclose(file);
  atexit([] {
    unlink((folder + "/a").c_str());
    rmdir(folder.c_str());
  });
}

// Whether the verifier meets a checked line without " *".
bool modelFindsIllegalLine(const std::string& list, uint32_t step) {
  uint32_t toSkip = 0;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    std::string line = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? list.size() : end + 1;
    if (line.size() > (size_t)MD5_LIST_LINE_LIMIT) line.resize(MD5_LIST_LINE_LIMIT);
    size_t cut = line.find_first_of("\r\n");
    if (cut != std::string::npos) line.resize(cut);
    if (line.empty()) continue;
    if (step > 0) {
      if (toSkip > 0) {
        toSkip--;
        continue;
      }
      toSkip = step;
    }
    if (line.find(" *") == std::string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  dropStandardOutput();
  makeFolder();
  if (size < 1) return 0;
  uint32_t step = data[0] & 3;
  std::string list((const char*)data + 1, size - 1);
  list = list.substr(0, list.find('\0'));   // the verifier reads a C string
  for (size_t at; (at = list.find("..")) != std::string::npos;) list[at + 1] = '_';
  md5ListState.settings.spotCheckStep = step;
  globalOptions.quiet = 1;
  std::vector<char> text(list.begin(), list.end());
  text.push_back('\0');
  int32_t result = verifyMd5List(text.data(), folder.c_str());
  bool illegal = modelFindsIllegalLine(list, step);
  if (illegal)
    FUZZ_CHECK(result == RESULT_REPORTED, "an illegal line gave %d", (int)result);
  else
    FUZZ_CHECK(result >= 0 && result <= (MD5_VERIFY_MISMATCH | MD5_VERIFY_UNREADABLE), "gave %d", (int)result);

  std::string good = "900150983cd24fb0d6963f7d28e17f72 *a\n\\900150983cd24fb0d6963f7d28e17f72 *a\r\n";
  std::vector<char> goodText(good.begin(), good.end());
  goodText.push_back('\0');
  FUZZ_CHECK(verifyMd5List(goodText.data(), folder.c_str()) == RESULT_DONE, "matching lines failed");
  md5ListState.settings.spotCheckStep = 0;
  return 0;
}
