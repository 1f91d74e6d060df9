// Screen composition benchmark: loads a folder of source files into the text
// store the way a snapfile is loaded (as searchbench does) and composes a
// full 590-row screen of a wide view at random top lines, with syntax
// colouring on, once without a find mask and once with one.
//
// Usage: composebench FOLDER [SCREENS] [EXTENSION ...]
//   FOLDER     walked recursively; files with one of the extensions are loaded
//   SCREENS    screens composed per run (default 1000), at random top lines
//   EXTENSION  file endings to load (default .c .h)
//
// Output: a summary of the load, then one row per run:
//   compose<TAB>name<TAB>screens<TAB>us/screen<TAB>p99 us<TAB>worst us<TAB>mask
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/benchload.h"
#include "bench/benchview.h"
#include "search/codepage.h"
#include "settings/commandline.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/lineclasses.h"
#include "view/screen.h"
#include "view/view.h"

namespace fs = std::filesystem;

const char* const SNAPFILE_HEADER = ":snapfile kft,1.0.7,lprefix=:file:,memory";
const size_t WRITER_LINE_LIMIT = 4086;
const int32_t ASSIST_OPTION = 250;

static bool looksLikeHeader(const char* line) {
  return strncmp(line, ":snapfile kft,", 14) == 0 || strncmp(line, ":cluster kft,", 13) == 0 ||
         strncmp(line, ":file:", 6) == 0;
}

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

static bool loadFolder(const std::string& folder, const std::vector<std::string>& extensions, long* outFiles) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       it != end; it.increment(ec)) {
    if (ec) break;
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
    std::string ext = it->path().extension().string();
    if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) files.push_back(it->path());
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
    if (textStore.addLine(":file:", true) != 0 || textStore.addLine(path.string().c_str(), true) != 0) return false;
    size_t begin = 0;
    while (begin < content.size()) {
      size_t lf = content.find('\n', begin);
      if (lf == std::string::npos) lf = content.size();
      line.assign(content, begin, lf - begin);
      if (!addTextLine(line)) return false;
      begin = lf + 1;
    }
    if (textStore.addLine("", true) != 0) return false;
    (*outFiles)++;
  }
  return textStore.finishLoad() == 0;
}

// Composes the screens at the given top lines; prints the mean, the 99th
// percentile and the worst.
static void run(View& view, const char* name, const char* mask, const std::vector<int32_t>& tops) {
  copyString(view.search.state.findExpr.maskText, mask, FIND_MASK_CHARS + 1);
  view.search.state.findCursor = (int32_t)strlen(mask);
  view.search.state.hitCount = mask[0] ? 1 : 0;
  double total = 0;
  std::vector<double> times;
  for (int32_t top : tops) {
    view.search.state.topLine = top;
    auto start = std::chrono::steady_clock::now();
    view.composeScreen(1);
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    total += us;
    times.push_back(us);
  }
  std::sort(times.begin(), times.end());
  double p99 = times[(times.size() * 99) / 100 < times.size() ? (times.size() * 99) / 100 : times.size() - 1];
  printf("compose\t%s\t%zu\t%.1f\t%.1f\t%.1f\t%s\n", name, tops.size(), total / (double)tops.size(), p99,
         times.back(), mask);
}

int main(int argc, char** argv) {
  // The program's store, classified as the program's start classifies it.
  textStore.classifier = &programLineClassifier();
  FolderBenchArgs args;
  if (!readFolderBenchArgs(argc, argv, "composebench FOLDER [SCREENS] [EXTENSION ...]", 1000, 1000, &args)) return 2;
  long screens = args.count;

  initSearchCharClasses(1252);
  requireDone(vlConfig.init(), "option table");
  requireDone(vlConfig.resetToDefaults(), "default options");
  requireDone(vlConfig.setFlag(ASSIST_OPTION, 0), "assistance off");
  buildKeywordSets();
  syntaxHighlighting = 1;
  long files = 0;
  auto loadStart = std::chrono::steady_clock::now();
  if (!loadFolder(args.folder, args.extensions, &files)) {
    fprintf(stderr, "loading failed\n");
    return 1;
  }
  double loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();
  printf("loaded\t%ld files\t%ld lines\t%.1f s\n", files, (long)textStore.getLineCount(), loadSeconds);

  View* view = makeBenchView();
  view->load.store = &textStore;
  view->setSubfileFlags(textStore.hasRecordPrefix, textStore.shortPrefix);
  view->rows = 590;
  view->columns = 200;
  view->charWidth = 8;
  view->lineHeight = 16;
  view->clientW = 1600;
  view->painter.maskButtonsLeft = 1400;
  view->search.state.tabSize = 8;

  std::mt19937 random(12345);
  int32_t lastTop = textStore.getLineCount() - view->rows;
  if (lastTop < 1) lastTop = 1;
  std::uniform_int_distribution<int32_t> pick(0, lastTop);
  std::vector<int32_t> tops;
  for (long i = 0; i < screens; i++) tops.push_back(pick(random));

  run(*view, "plain", "", tops);
  run(*view, "find-word", "return", tops);
  run(*view, "find-and", "struct AND const", tops);
  delete view;
  return 0;
}
