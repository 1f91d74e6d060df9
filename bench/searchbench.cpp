// Search-pass benchmark: loads a folder of source files into the text store
// the way a snapfile is loaded (a header line, then per file its prefix line,
// its name and its lines, all through TextStore::addLine) and times full
// search passes for a set of typical expressions.
//
// Usage: searchbench FOLDER [PASSES] [EXTENSION ...]
//   FOLDER     walked recursively; files with one of the extensions are loaded
//   PASSES     passes per expression, the fastest counts (default 3)
//   EXTENSION  file endings to load (default .c .h)
//
// Output: a summary of the load, then one row per expression:
//   search<TAB>name<TAB>hits<TAB>ms<TAB>MB/s<TAB>mask
// MB/s is the store's text (every loaded byte, record headers included)
// divided by the time of the fastest pass.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "search/codepage.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/view.h"

namespace fs = std::filesystem;

// ---- loading --------------------------------------------------------------

const char* const SNAPFILE_HEADER = ":snapfile kft,1.0.7,lprefix=:file:,memory";
const size_t WRITER_LINE_LIMIT = 4086;   // the snapfile writer splits longer lines

// A text line that would look like a header is written with a leading "'".
static bool looksLikeHeader(const char* line) {
  return strncmp(line, ":snapfile kft,", 14) == 0 || strncmp(line, ":cluster kft,", 13) == 0 ||
         strncmp(line, ":file:", 6) == 0;
}

// Adds one text line, split into writer-sized pieces, escaped like the writer.
static bool addTextLine(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (looksLikeHeader(line.c_str())) line.insert(0, "'");
  size_t at = 0;
  do {
    std::string piece = line.substr(at, WRITER_LINE_LIMIT);
    if (textStore.addLine(piece.c_str(), true) != 0) return false;
    at += WRITER_LINE_LIMIT;
  } while (at < line.size());
  return true;
}

struct LoadTotals {
  long files = 0;
  num fileBytes = 0;
  double seconds = 0;
};

static bool hasWantedExtension(const fs::path& path, const std::vector<std::string>& extensions) {
  std::string ext = path.extension().string();
  return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

static bool loadFolder(const std::string& folder, const std::vector<std::string>& extensions, LoadTotals* totals) {
  auto start = std::chrono::steady_clock::now();
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       it != end; it.increment(ec)) {
    if (ec) break;
    // Links are not followed, so every file counts once (as find -type f sees them).
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
    if (hasWantedExtension(it->path(), extensions)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());

  if (textStore.addLine(SNAPFILE_HEADER, true) != 0 || textStore.addLine("", true) != 0) return false;
  std::string content, line;
  for (const fs::path& path : files) {
    FILE* f = fopen(path.string().c_str(), "rb");
    if (!f) continue;
    content.clear();
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0) content.append(buffer, got);
    fclose(f);
    if (textStore.addLine(":file:", true) != 0 || textStore.addLine(path.string().c_str(), true) != 0)
      return false;
    size_t begin = 0;
    while (begin < content.size()) {
      size_t lf = content.find('\n', begin);
      if (lf == std::string::npos) lf = content.size();
      line.assign(content, begin, lf - begin);
      if (!addTextLine(line)) return false;
      begin = lf + 1;
    }
    if (textStore.addLine("", true) != 0) return false;
    totals->files++;
    totals->fileBytes += (num)content.size();
  }
  if (textStore.finishLoad() != 0) return false;
  totals->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

// ---- passes -----------------------------------------------------------------

struct Expression {
  const char* name;
  const char* mask;
  bool caseSensitive;
};

// The same expressions bench/search-vs-grep.sh gives grep and ripgrep.
static const Expression expressions[] = {
    {"rare-literal", "blkg_rwstat_recursive_sum", true},
    {"common-literal", "return", true},
    {"nocase-word", "WORD mutex", false},
    {"and", "struct AND const", true},
    {"or", "kmalloc OR kfree", true},
    {"word-wildcard", "WORD spin_*lock", true},
    {"not", "kmalloc NOT GFP_KERNEL", true},
};

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: searchbench FOLDER [PASSES] [EXTENSION ...]\n");
    return 2;
  }
  std::string folder = argv[1];
  int passes = argc > 2 ? atoi(argv[2]) : 3;
  if (passes < 1) passes = 1;
  std::vector<std::string> extensions;
  for (int i = 3; i < argc; i++) extensions.push_back(argv[i]);
  if (extensions.empty()) extensions = {".c", ".h"};

  initSearchCharClasses(1252);
  vlConfig.resetToDefaults();
  LoadTotals totals;
  if (!loadFolder(folder, extensions, &totals)) {
    fprintf(stderr, "searchbench: loading %s failed\n", folder.c_str());
    return 1;
  }
  double storeMB = (double)textStore.usedBytes / 1048576.0;
  printf("loaded %ld files, %.1f MB of files, %ld lines, %.1f MB in the store, in %.2f s\n", totals.files,
         (double)totals.fileBytes / 1048576.0, (long)textStore.getLineCount(), storeMB, totals.seconds);

  View* view = new View();
  for (const Expression& e : expressions) {
    view->state.findExpr.caseSensitive = e.caseSensitive ? 1 : 0;
    copyString(view->state.findExpr.maskText, e.mask, SEARCH_MASK_SIZE);
    double best = 1e30;
    for (int pass = 0; pass < passes; pass++) {
      auto start = std::chrono::steady_clock::now();
      view->runSearchPass(true);
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      best = std::min(best, ms);
    }
    printf("search\t%s\t%d\t%.1f\t%.0f\t%s\n", e.name, (int)view->state.hitCount, best,
           storeMB / (best / 1000.0), e.mask);
    fflush(stdout);
  }
  delete view;
  return 0;
}
