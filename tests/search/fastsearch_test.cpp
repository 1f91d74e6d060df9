// The fast path against the line matcher: over a generated store (line-by-
// line and whole-loaded texts, TABs, accents, punctuation, long lines and
// lines at the 4,095-character limit) and every expression form in every
// folding mode, the scan must find exactly the lines View::matchLine
// accepts, its line matcher the same offsets and spans, and a search pass on
// one or several threads the same count, first hit, hit map and position as
// the pass that matches line by line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/codepage.h"
#include "search/fastsearch.h"
#include "search/searchpass.h"
#include "search/searchtest.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "support/testport.h"
#include "text/textblock.h"
#include "text/textstore.h"

namespace {
typedef std::vector<std::string> Lines;

const char* const HEADER = ":snapfile kft,1.0.7,lprefix=:file:,memory";

// A small generator with the same sequence on every platform.
struct Random {
  uint64_t state;
  explicit Random(uint64_t seed) : state(seed * 2654435761u + 1) {}
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return (uint32_t)(state >> 11);
  }
  uint32_t below(uint32_t n) { return next() % n; }
};

// Words in the spellings the masks below look for, in other cases, with
// accents, typographic quotes and separators the folding modes join.
const char* const WORDS[] = {
    "foo", "Foo", "FOO", "foobar", "xfoo", "foo_1", "bar", "BAR", "baz", "x", "y", "xy", "a", "b", "c", "d", "ab",
    "abc", "AbC", "abcd", "bc", "ac", "abbbc", "needle", "NEEDLE", "Needle", "spin_lock", "spin_unlock",
    "spin_lock_irq", "spinlock", "kmalloc", "kfree", "KFREE", "GFP_KERNEL", "struct", "const", "return", "mutex",
    "Mutex", "MUTEX", "mutexes", "caf\xE9", "CAF\xC9", "cafe", "stra\xDF" "e", "strase", "a,b", "a.b",
    "\x93q\x94", "\"q\"", "'q'", "c:\\dir", "C:/DIR", "AND", "NOT", "TAB", "tab", "x1", "a*b", "**", "\xE4\xF6",
    "\xC4", "\xFF", "o1", "o2", "o5", "o9", "_", "zz", "ylimit",
};
const char* const SEPARATORS[] = {" ", " ", " ", "  ", "\t", ",", ".", "", "-", "(", ")", " \t "};

std::string randomLine(Random& random) {
  std::string line;
  if (random.below(8) == 0) line += SEPARATORS[random.below(sizeof(SEPARATORS) / sizeof(*SEPARATORS))];
  uint32_t words = random.below(9);
  for (uint32_t w = 0; w < words; w++) {
    if (w > 0) line += SEPARATORS[random.below(sizeof(SEPARATORS) / sizeof(*SEPARATORS))];
    line += WORDS[random.below(sizeof(WORDS) / sizeof(*WORDS))];
  }
  if (random.below(10) == 0) line += random.below(2) ? " " : "\t";
  return line;
}

// Long lines with words placed around the 4,095th character, where the
// matcher's folded copy ends.
Lines longLines() {
  Lines lines;
  for (int length : {4093, 4094, 4095, 4096, 4097}) {
    for (const char* word : {"needle", "foo", "ylimit", "abc"}) {
      int at = length - (int)strlen(word);
      std::string line(length, 'y');
      line.replace((size_t)at, strlen(word), word);
      lines.push_back(line);
      std::string early = line;
      early.replace((size_t)(at - 3), strlen(word), word);
      lines.push_back(early);
    }
  }
  lines.push_back(std::string(5000, 'x') + " foo");
  lines.push_back("foo " + std::string(6000, 'b'));
  lines.push_back(std::string(4091, '\t') + "x y");
  return lines;
}

// The generated store: a snapfile stream of several texts, then texts loaded
// whole (no added blanks, CR turned into blanks, a last line without LF).
void buildStore(TextStore& store, const TempDir& dir) {
  Random random(7);
  Lines stream{HEADER, ""};
  for (int file = 0; file < 6; file++) {
    stream.push_back(":file:");
    stream.push_back("src\\file" + std::to_string(file) + (file % 2 ? ".c" : ".txt"));
    int lines = 150 + (int)random.below(250);
    for (int i = 0; i < lines; i++) stream.push_back(randomLine(random));
    if (file == 2)
      for (const std::string& line : longLines()) stream.push_back(line);
    stream.push_back("");
  }
  for (const std::string& line : stream) ASSERT_EQ(store.addLine(line.c_str(), true), 0);
  for (int file = 0; file < 3; file++) {
    std::string content;
    int lines = 100 + (int)random.below(200);
    for (int i = 0; i < lines; i++) content += randomLine(random) + (random.below(5) == 0 ? "\r\n" : "\n");
    if (file == 1)
      for (const std::string& line : longLines()) content += line + "\n";
    content += randomLine(random) + " foo";   // no LF at the end
    std::string path = dir.write("whole" + std::to_string(file) + ".txt", content);
    int32_t count = 0;
    num bytes = 0;
    ASSERT_EQ(store.loadWholeFileAsBlock(path.c_str(), &count, &bytes), 0);
  }
  ASSERT_EQ(store.finishLoad(), 0);
}

// Every expression form: operators, anchors, word patterns, NEAR, TAB,
// escapes, folding cases, more alternatives than the scan takes at once.
const char* const MASKS[] = {
    "foo", "Foo", "needle", "x", "a", "ab", "zz", "q", " ", "y y", "foo bar", "foo AND bar", "bar AND foo",
    "x AND x", "ab AND bc", "a AND b AND c", "foo OR bar", "kmalloc OR kfree", "foo OR bar AND baz",
    "a b OR c AND d", "foo NOT bar", "foo AND NOT bar", "a OR b NOT c", "NOT foo", "NOT foo NOT bar",
    "kmalloc NOT GFP_KERNEL", "LSTART foo", "LS ab", "LEND foo", "LEND abc", "LEND y", "x OR LSTART ab",
    "x NOT LEND y", "foo OR LEND bar", "WORD foo", "WORD x", "WORD a", "WORD spin_*lock", "WORD *ab", "WORD a*c",
    "WORD ab*", "WORD *", "WORD mutex", "WORD a*b*c", "foo AND WORD bar", "x OR WORD foo", "x NOT WORD foo",
    "a*b", "a**b", "x NEAR5 y", "x NEAR y OR foo", "a NEAR3 b AND c", "TAB x", "a TAB b", "foo TAB", "x TAB y",
    "caf\xE9", "cafe", "strase", "\"q\"", "a,b", "c:\\dir", "\xE4", "\xC4", "\xFF", "_", "foo_1",
    "o1 OR o2 OR o3 OR o4 OR o5 OR o6 OR o7 OR o8 OR o9 OR o10", "a OR b OR c OR d OR e OR f OR g OR h OR x",
    "\\NOT a", "a \\AND b", "ylimit", "yneedle", "yyyyyyyyyyfoo", "WORD needle", "LEND needle", "ab AND LEND c",
    "return OR struct NOT const",
};

struct Mode {
  bool caseSensitive, accentSensitive, punctSensitive, sequence, operators;
};

std::string describe(const Mode& m, const char* mask) {
  return std::string("mask \"") + mask + "\" case " + std::to_string(m.caseSensitive) + " accents " +
         std::to_string(m.accentSensitive) + " punct " + std::to_string(m.punctSensitive) + " sequence " +
         std::to_string(m.sequence) + " operators " + std::to_string(m.operators);
}

std::vector<Mode> everyMode() {
  std::vector<Mode> modes;
  for (int bits = 0; bits < 16; bits++)
    modes.push_back(Mode{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, true});
  modes.push_back(Mode{false, true, true, true, false});
  modes.push_back(Mode{true, false, false, false, false});
  return modes;
}

void applyMode(View& view, const Mode& m, const char* mask) {
  view.search.state.findExpr.caseSensitive = m.caseSensitive;
  view.search.accentSensitive = m.accentSensitive;
  view.search.punctSensitive = m.punctSensitive;
  view.search.searchSequence = m.sequence;
  view.search.allowOperators = m.operators;
  compileFind(view, mask);
}

struct LineResult {
  uint32_t line;
  int32_t offset, span;
  bool operator==(const LineResult& o) const { return line == o.line && offset == o.offset && span == o.span; }
};

std::ostream& operator<<(std::ostream& out, const LineResult& r) {
  return out << "{line " << r.line << " offset " << r.offset << " span " << r.span << "}";
}

// The matcher's verdict on every line of a block, with offsets and spans.
std::vector<LineResult> referenceHits(View& view, const TextBlock& block) {
  std::vector<LineResult> hits;
  view.setLineOrigin(&block);
  for (uint32_t j = 0; j < block.lineCount; j++) {
    uint32_t flags = 0;
    const char* line = block.getLineAndFlags(j, &flags);
    LineResult r{j, -1, -1};
    if (view.matchLine(line, flags, view.search.state.findExpr, view.search.wordFold, &r.offset, &r.span, 0, nullptr))
      hits.push_back(r);
  }
  return hits;
}

// The scan's hit lines of a block, found in steps of varying length, and its
// line matcher's offsets and spans on them; lines it refuses must not match.
std::vector<LineResult> fastHits(const FastSearch& plan, const TextBlock& block, Random& random) {
  std::vector<LineResult> hits;
  uint32_t found[SCAN_SEGMENT_LINES];
  char scratch[MATCH_SCRATCH_SIZE];
  bool blankAdded = !isLoadedWhole(&block);
  for (uint32_t from = 0; from < block.lineCount;) {
    uint32_t step = random.below(4) == 0 ? SCAN_SEGMENT_LINES : 1 + random.below(40);
    uint32_t to = block.lineCount - from < step ? block.lineCount : from + step;
    uint32_t count = plan.findHits(block, from, to, found, scratch);
    for (uint32_t h = 0; h < count; h++) {
      EXPECT_GE(found[h], from);
      EXPECT_LT(found[h], to);
      LineResult r{found[h], -1, -1};
      uint32_t flags = 0;
      const char* line = block.getLineAndFlags(found[h], &flags);
      EXPECT_TRUE(plan.matchLine(line, flags, blankAdded, &r.offset, &r.span, scratch)) << "line " << found[h];
      hits.push_back(r);
    }
    from = to;
  }
  for (uint32_t j = 0; j < block.lineCount; j++) {
    uint32_t flags = 0;
    const char* line = block.getLineAndFlags(j, &flags);
    bool listed = false;
    for (const LineResult& r : hits) listed |= r.line == j;
    if (!listed) {
      EXPECT_FALSE(plan.matchLine(line, flags, blankAdded, nullptr, nullptr, scratch)) << "line " << j;
    }
  }
  return hits;
}

class FastSearchEquivalence : public testing::Test {
 protected:
  void SetUp() override {
    initSearchCharClasses(1252);
    buildStore(store, dir);
    view = makeSearchView();
    view->load.store = &store;
  }
  void TearDown() override { searchPrefilter = true; }
  TempDir dir;
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view;
};
}  // namespace

TEST_F(FastSearchEquivalence, TheScanFindsExactlyTheLinesTheMatcherAccepts) {
  Random random(11);
  int compared = 0;
  for (const Mode& mode : everyMode()) {
    for (const char* mask : MASKS) {
      applyMode(*view, mode, mask);
      FastSearch plan;
      ASSERT_TRUE(plan.prepare(view->search.state.findExpr, view->search.wordFold, mode.sequence)) << describe(mode, mask);
      for (uint32_t b = 0; b < store.getTextCount(); b++) {
        const TextBlock& block = *store.getBlock((int32_t)b);
        std::vector<LineResult> expected = referenceHits(*view, block);
        std::vector<LineResult> got = fastHits(plan, block, random);
        ASSERT_EQ(got, expected) << describe(mode, mask) << " block " << b;
        compared += (int)expected.size();
      }
    }
  }
  EXPECT_GT(compared, 10000);   // the masks do find lines
}

TEST_F(FastSearchEquivalence, FlagWordsDecideAsInTheMatcherWhateverTheyHold) {
  // Flag words below 256 carry no signature; a signature that does not fit
  // the text refuses lines in both alike; the prefilter switched off leaves
  // every line to the terms.
  Random random(5);
  std::vector<std::vector<uint32_t>> saved;
  for (uint32_t b = 0; b < store.getTextCount(); b++) {
    TextBlock& block = *store.getBlock((int32_t)b);
    saved.emplace_back(block.lineFlags, block.lineFlags + block.lineCount);
  }
  uint32_t foreign = getClassSignature("q");
  for (uint32_t signature : {0u, foreign}) {
    for (uint32_t b = 0; b < store.getTextCount(); b++) {
      TextBlock& block = *store.getBlock((int32_t)b);
      for (uint32_t j = 0; j < block.lineCount; j++) block.lineFlags[j] = (block.lineFlags[j] & LINE_KIND_MASK) | signature;
    }
    for (bool prefilter : {true, false}) {
      searchPrefilter = prefilter;
      for (const char* mask : {"foo", "foo OR q", "needle AND y", "kmalloc NOT GFP_KERNEL", "WORD spin_*lock",
                               "LEND abc", "NOT foo"}) {
        Mode mode{false, true, true, true, true};
        applyMode(*view, mode, mask);
        FastSearch plan;
        ASSERT_TRUE(plan.prepare(view->search.state.findExpr, view->search.wordFold, true));
        for (uint32_t b = 0; b < store.getTextCount(); b++) {
          const TextBlock& block = *store.getBlock((int32_t)b);
          ASSERT_EQ(fastHits(plan, block, random), referenceHits(*view, block))
              << mask << " block " << b << " signature " << signature << " prefilter " << prefilter;
        }
      }
    }
  }
  for (uint32_t b = 0; b < store.getTextCount(); b++)
    std::copy(saved[b].begin(), saved[b].end(), store.getBlock((int32_t)b)->lineFlags);
}

TEST_F(FastSearchEquivalence, EveryNeedleAChainOffersFindsTheSameLines) {
  // A sample without one of a chain's needles makes that one the choice.
  Random random(9);
  for (const char* mask : {"foo AND bar", "needle AND y AND x", "WORD spin_*lock", "a*b", "WORD a*b*c",
                           "x NEAR y OR foo AND bar", "ab AND LEND c", "x AND y OR kmalloc AND b NOT GFP_KERNEL"}) {
    for (const Mode& mode : {Mode{false, true, true, true, true}, Mode{true, false, false, false, true}}) {
      applyMode(*view, mode, mask);
      FastSearch plan;
      ASSERT_TRUE(plan.prepare(view->search.state.findExpr, view->search.wordFold, mode.sequence));
      ASSERT_TRUE(plan.hasChoices()) << mask;
      for (uint32_t k = 0; k < FAST_CHAIN_CHOICES; k++) {
        std::string sample;
        for (uint32_t c = 0; c < plan.chainCount; c++)
          for (uint32_t i = 0; i < plan.chains[c].count; i++) {
            const NeedleSource& source = plan.chains[c].sources[i];
            if (i != k) sample += std::string(view->search.state.findExpr.terms[source.term] + source.offset,
                                              (size_t)source.length) + " ";
          }
        const char* texts[] = {sample.c_str()};
        num lengths[] = {(num)sample.size()};
        plan.chooseBySample(texts, lengths, 1);
        for (uint32_t b = 0; b < store.getTextCount(); b++) {
          const TextBlock& block = *store.getBlock((int32_t)b);
          ASSERT_EQ(fastHits(plan, block, random), referenceHits(*view, block))
              << describe(mode, mask) << " choice " << k << " block " << b;
        }
      }
    }
  }
}

TEST(FastSearchColourText, AttributeLinesBetweenTheLinesAreNeverHits) {
  // Colour text keeps its attribute lines in the buffer between the text
  // lines; what the scan finds there belongs to no line.
  initSearchCharClasses(1252);
  TextStore store{&codePageSignatures()};
  store.colourText = true;
  TextBlock block(&store);
  EXPECT_EQ(block.openForAdding(), 0);
  EXPECT_EQ(block.addText("plain\nneedle foo\nneedle in text\nxxxxxxxxxxxxxx\nfoo\nfoo needle\nlast\nneedle", false), 0);
  EXPECT_EQ(block.close(), 0);
  ASSERT_EQ(block.lineCount, 4u);
  auto view = makeSearchView();
  Random random(3);
  for (const char* mask : {"needle", "foo", "needle OR foo", "foo AND x", "LEND needle"}) {
    compileFind(*view, mask);
    FastSearch plan;
    ASSERT_TRUE(plan.prepare(view->search.state.findExpr, view->search.wordFold, true));
    EXPECT_EQ(fastHits(plan, block, random), referenceHits(*view, block)) << mask;
  }
}

TEST(FastSearchPlan, ExpressionsWhoseMatchingReportsAreLeftToTheView) {
  auto view = makeSearchView();
  FastSearch plan;
  compileFind(*view, "abc");
  view->search.state.findExpr.termTypes[0] = 0;
  EXPECT_FALSE(plan.prepare(view->search.state.findExpr, view->search.wordFold, true));
  std::string manyStars = "WORD a";
  for (int i = 0; i < 22; i++) manyStars += "*a";
  compileFind(*view, manyStars);
  EXPECT_FALSE(plan.prepare(view->search.state.findExpr, view->search.wordFold, true));

  // A pass with such an expression still reports the way the matcher does.
  TextStore store{&codePageSignatures()};
  std::string manyA(40, 'a');
  for (const char* line : {HEADER, "", ":file:", "a.txt", manyA.c_str(), ""}) ASSERT_EQ(store.addLine(line, true), 0);
  ASSERT_EQ(store.finishLoad(), 0);
  view->load.store = &store;
  clearMessageLog();
  copyString(view->search.state.findExpr.maskText, manyStars.c_str(), SEARCH_MASK_SIZE);
  view->runSearchPass(true);
  EXPECT_EQ(view->search.state.hitCount, 0);
  EXPECT_TRUE(logHas("[error] error: too many elements in search expression"));
}

TEST(FastSearchPlan, NeedlesComeFromChainsWithoutNotTerms) {
  auto view = makeSearchView();
  FastSearch plan;
  struct Case {
    const char* mask;
    uint8_t strategy;
    uint32_t needles;
    bool needleIsHit;
  } cases[] = {
      {"foo", FAST_NEEDLES, 1, true},
      {"foo OR bar", FAST_NEEDLES, 2, true},
      {"foo OR foo", FAST_NEEDLES, 1, true},
      {"foo AND bar", FAST_NEEDLES, 1, false},
      {"foo NOT bar", FAST_NEEDLES, 1, false},
      {"LSTART foo", FAST_NEEDLES, 1, false},
      {"WORD spin_*lock", FAST_NEEDLES, 1, false},
      {"NOT foo", FAST_EVERY_LINE, 0, false},
      {"WORD *", FAST_EVERY_LINE, 0, false},
      {"a OR b OR c OR d OR e OR f OR g OR h OR x", FAST_EVERY_LINE, 0, false},
      {"NOT ", FAST_NO_LINE, 0, false},
  };
  for (const Case& c : cases) {
    compileFind(*view, c.mask);
    ASSERT_TRUE(plan.prepare(view->search.state.findExpr, view->search.wordFold, true)) << c.mask;
    EXPECT_EQ(plan.strategy, c.strategy) << c.mask;
    EXPECT_EQ(plan.needleCount, c.needles) << c.mask;
    EXPECT_EQ(plan.needleIsHit, c.needleIsHit) << c.mask;
  }
  // The chain's rarer term gives the needle.
  compileFind(*view, "return AND kfree");
  ASSERT_TRUE(plan.prepare(view->search.state.findExpr, view->search.wordFold, true));
  EXPECT_STREQ(plan.needles[0].text, "kfree");
  compileFind(*view, "WORD e*_xq*e");
  ASSERT_TRUE(plan.prepare(view->search.state.findExpr, view->search.wordFold, true));
  EXPECT_STREQ(plan.needles[0].text, "_xq");

  // A sample of the store overrules the letters' usual frequency.
  compileFind(*view, "kfree AND return");
  ASSERT_TRUE(plan.prepare(view->search.state.findExpr, view->search.wordFold, true));
  EXPECT_STREQ(plan.needles[0].text, "kfree");
  const char* texts[] = {"kfree kfree kfree return", "kfree(x);"};
  num lengths[] = {(num)strlen(texts[0]), (num)strlen(texts[1])};
  plan.chooseBySample(texts, lengths, 2);
  EXPECT_STREQ(plan.needles[0].text, "return");
  compileFind(*view, "foo OR bar");
  ASSERT_TRUE(plan.prepare(view->search.state.findExpr, view->search.wordFold, true));
  EXPECT_FALSE(plan.hasChoices());   // one needle per chain: nothing to choose
}

// ---- whole passes ---------------------------------------------------------------

namespace {
// Clock and input hooks that answer by call count, never by elapsed time or
// by the thread that calls them.
uint64_t fakeNow = 0;
uint64_t clockStep = 10;
int inputChecks = 0;
int inputWaitsFromCheck = 0;   // 0: never
int timerArms = 0;

uint64_t steppingClock() { return fakeNow += clockStep; }
bool inputByCallCount() {
  inputChecks++;
  return inputWaitsFromCheck > 0 && inputChecks >= inputWaitsFromCheck;
}
void countingTimer(void*, int32_t id, int32_t) {
  if (id == 1) timerArms++;   // the search timer
}

void resetFakes(uint64_t step, int waitsFromCheck) {
  fakeNow = 0;
  clockStep = step;
  inputChecks = timerArms = 0;
  inputWaitsFromCheck = waitsFromCheck;
}

// A port of fakes for the life of the object: the clock, the input queue and the timers.
struct FakePassPort : TestPort {
  FakePassPort(uint64_t (*clock)(), bool (*input)(), void (*timer)(void*, int32_t, int32_t)) {
    port.getTicks = clock;
    port.isInputPending = input;
    port.setTimer = timer;
  }
};

struct PassOutcome {
  int32_t hitCount, currentHitLine, topLine, searchStat3;
  uint8_t lineEndBlankAdded, cursorShape, searchPhase;
  std::vector<uint8_t> hitMap;
  bool operator==(const PassOutcome& o) const {
    return hitCount == o.hitCount && currentHitLine == o.currentHitLine && topLine == o.topLine &&
           searchStat3 == o.searchStat3 && lineEndBlankAdded == o.lineEndBlankAdded &&
           cursorShape == o.cursorShape && searchPhase == o.searchPhase && hitMap == o.hitMap;
  }
};

std::ostream& operator<<(std::ostream& out, const PassOutcome& p) {
  int marked = 0;
  for (uint8_t cell : p.hitMap) marked += cell;
  return out << "{hits " << p.hitCount << " current " << p.currentHitLine << " top " << p.topLine << " lines "
             << p.searchStat3 << " origin " << (int)p.lineEndBlankAdded << " cursor " << (int)p.cursorShape
             << " phase " << (int)p.searchPhase << " marked cells " << marked << "}";
}

PassOutcome runPass(View& view, const std::string& path, bool noAbort = true) {
  view.search.state.currentHitLine = -7;
  view.search.state.topLine = 0;
  view.search.state.cursorShape = 1;
  copyString(view.search.state.pathMask, path.c_str(), PATH_MASK_SIZE);
  view.runSearchPass(noAbort);
  PassOutcome p{view.search.state.hitCount,
                view.search.state.currentHitLine,
                view.search.state.topLine,
                view.search.state.searchStat3,
                view.search.lineEndBlankAdded,
                (uint8_t)view.search.state.cursorShape,
                (uint8_t)view.search.searchPhase,
                std::vector<uint8_t>(view.search.state.hitMap, view.search.state.hitMap + HIT_MAP_CELLS)};
  return p;
}

// Sets how passes are shared out, for the life of the object.
struct ThreadingSetting {
  SearchThreading saved;
  bool savedFastPath;
  ThreadingSetting(const SearchThreading& threading, bool fastPath)
      : saved(searchThreading), savedFastPath(searchFastPath) {
    searchThreading = threading;
    searchFastPath = fastPath;
  }
  ~ThreadingSetting() {
    searchThreading = saved;
    searchFastPath = savedFastPath;
  }
};
}  // namespace

// The masks the threaded passes compare. Under ThreadSanitizer, which checks
// how the threads share the pass and not what the terms match, every sixth
// mask (one of each kind of term still): the whole table there takes minutes.
static std::vector<const char*> threadedPassMasks() {
#if defined(__SANITIZE_THREAD__)
  const size_t stride = 6;
#else
  const size_t stride = 1;
#endif
  std::vector<const char*> masks;
  for (size_t i = 0; i < sizeof MASKS / sizeof MASKS[0]; i += stride) masks.push_back(MASKS[i]);
  return masks;
}

TEST_F(FastSearchEquivalence, PassesOnOneOrManyThreadsEndAsTheLineByLinePass) {
  view->search.state.hitMapSize = 97;
  const SearchThreading oneThread{1, 0, 1, SCAN_SEGMENT_LINES, 0};
  const SearchThreading threadings[] = {
      {4, 0, 1, 7, 0},                        // a chunk per piece of 7 lines
      {3, 0, 4096, 100, 0},                   // chunks across texts
      {8, 0, 1 << 30, SCAN_SEGMENT_LINES, 0},   // one chunk: one thread
      {4, 0, 16384, 13, 1},                   // a round per chunk
      {3, 0, 1024, 50, 5},                    // rounds of a few chunks
  };
  const char* paths[] = {"", ".txt", "whole", "file3"};
  // The clock passes the slice at every reading, input never waits: every
  // round begins with a look at the input.
  FakePassPort fakes(steppingClock, inputByCallCount, countingTimer);
  resetFakes(1000, 0);
  for (const Mode& mode : {Mode{false, true, true, true, true}, Mode{true, false, false, false, true}}) {
    for (const char* mask : threadedPassMasks()) {
      for (const char* path : paths) {
        applyMode(*view, mode, mask);
        PassOutcome expected;
        {
          ThreadingSetting lineByLine(oneThread, false);
          expected = runPass(*view, path);
        }
        {
          ThreadingSetting single(oneThread, true);
          EXPECT_EQ(runPass(*view, path), expected) << describe(mode, mask) << " path " << path << " one thread";
        }
        for (const SearchThreading& threading : threadings) {
          ThreadingSetting shared(threading, true);
          EXPECT_EQ(runPass(*view, path, false), expected)
              << describe(mode, mask) << " path " << path << " threads " << threading.threads << " piece lines "
              << threading.pieceLines << " round chunks " << threading.roundChunks;
          if (&threading == threadings) {   // never giving way: one round of every chunk
            EXPECT_EQ(runPass(*view, path, true), expected)
                << describe(mode, mask) << " path " << path << " threads " << threading.threads << " no abort";
          }
        }
      }
    }
  }
  EXPECT_EQ(timerArms, 0);
}

// ---- giving way on several threads ------------------------------------------------------

// 20 texts of 5,000 lines, two in three a hit, shared out in chunks of one
// piece of 64 lines and rounds of 5 chunks.
class ThreadedPassInput : public testing::Test {
 protected:
  void SetUp() override {
    initSearchCharClasses(1252);
    Lines stream{HEADER, ""};
    for (int file = 0; file < 20; file++) {
      stream.push_back(":file:");
      stream.push_back("f" + std::to_string(file) + ".txt");
      for (int i = 0; i < 5000; i++) stream.push_back("line " + std::to_string(i) + (i % 3 ? " hit" : " miss"));
      stream.push_back("");
    }
    for (const std::string& line : stream) ASSERT_EQ(store.addLine(line.c_str(), true), 0);
    ASSERT_EQ(store.finishLoad(), 0);
    view = makeSearchView();
    view->load.store = &store;
    view->search.state.hitMapSize = 100;
    copyString(view->search.state.findExpr.maskText, "hit", SEARCH_MASK_SIZE);
    {
      ThreadingSetting lineByLine({1, 0, 1, SCAN_SEGMENT_LINES, 0}, false);
      reference = runPass(*view, "");
    }
    ASSERT_EQ(reference.hitCount, 20 * 3333);
  }
  // The rounds of a pass over every selected text: one chunk per piece.
  int rounds() {
    int chunks = 0;
    for (int32_t b = view->fsmnext(-1); b >= 0; b = view->fsmnext(b)) {
      const TextBlock* block = store.getBlock(b);
      chunks += (int)((block->lineCount + PIECE_LINES - 1) / PIECE_LINES);
    }
    return (chunks + ROUND_CHUNKS - 1) / ROUND_CHUNKS;
  }
  static const uint32_t PIECE_LINES = 64;
  static const uint32_t ROUND_CHUNKS = 5;
  static SearchThreading threading(int32_t threads) { return {threads, 0, 1, PIECE_LINES, ROUND_CHUNKS}; }
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view;
  PassOutcome reference;
};

const int32_t THREAD_COUNTS[] = {2, 3, 4, 8, 16};

TEST_F(ThreadedPassInput, InputAtTheFirstLookStopsThePassBeforeAnyChunk) {
  FakePassPort fakes(steppingClock, inputByCallCount, countingTimer);
  for (int32_t threads : THREAD_COUNTS) {
    ThreadingSetting setting(threading(threads), true);
    resetFakes(1000, 1);
    PassOutcome outcome = runPass(*view, "", false);
    EXPECT_EQ(inputChecks, 1) << threads << " threads";
    EXPECT_EQ(timerArms, 1) << threads << " threads";
    EXPECT_EQ(outcome.searchPhase, 1) << threads << " threads";   // scheduled again
    EXPECT_EQ(view->search.searchTimerArmed, 1);
    EXPECT_EQ(outcome.currentHitLine, -7) << threads << " threads";   // nothing was found
    EXPECT_EQ(outcome.hitMap, std::vector<uint8_t>(HIT_MAP_CELLS, 0)) << threads << " threads";
  }
}

TEST_F(ThreadedPassInput, InputAtALaterLookStopsThePassAfterTheSameChunksWhateverTheThreads) {
  FakePassPort fakes(steppingClock, inputByCallCount, countingTimer);
  // Input waits at the fourth look: three rounds of 5 chunks of at most 64
  // lines are done, the first lines of the store.
  std::vector<uint8_t> expectedMap;
  for (int32_t threads : THREAD_COUNTS) {
    ThreadingSetting setting(threading(threads), true);
    for (int repeat = 0; repeat < 5; repeat++) {
      resetFakes(1000, 4);
      PassOutcome outcome = runPass(*view, "", false);
      EXPECT_EQ(inputChecks, 4);
      EXPECT_EQ(timerArms, 1);
      EXPECT_EQ(outcome.searchPhase, 1);
      EXPECT_EQ(outcome.currentHitLine, reference.currentHitLine) << threads << " threads";
      EXPECT_EQ(outcome.topLine, reference.topLine) << threads << " threads";
      if (expectedMap.empty()) expectedMap = outcome.hitMap;
      EXPECT_EQ(outcome.hitMap, expectedMap) << threads << " threads, repeat " << repeat;
    }
  }
  // What was merged is the map of the lowest lines: a run of cells from the
  // first, ending well before the last.
  int marked = 0;
  while (marked < 100 && expectedMap[(size_t)marked]) marked++;
  EXPECT_GT(marked, 0);
  EXPECT_LT(marked, 10);
  for (size_t cell = (size_t)marked; cell < expectedMap.size(); cell++) EXPECT_EQ(expectedMap[cell], 0) << cell;
}

TEST_F(ThreadedPassInput, WithoutInputThePassLooksBeforeEveryRoundAndEndsWithTheFullResult) {
  FakePassPort fakes(steppingClock, inputByCallCount, countingTimer);
  ASSERT_GT(rounds(), 100);
  for (int32_t threads : THREAD_COUNTS) {
    ThreadingSetting setting(threading(threads), true);
    resetFakes(1000, 0);
    EXPECT_EQ(runPass(*view, "", false), reference) << threads << " threads";
    EXPECT_EQ(inputChecks, rounds()) << threads << " threads";
    EXPECT_EQ(timerArms, 0);
  }
  // Within the slice the clock is read and no input asked for.
  for (int32_t threads : THREAD_COUNTS) {
    ThreadingSetting setting(threading(threads), true);
    resetFakes(0, 1);
    EXPECT_EQ(runPass(*view, "", false), reference) << threads << " threads";
    EXPECT_EQ(inputChecks, 0) << threads << " threads";
  }
}

TEST_F(ThreadedPassInput, NoAbortNeverAsksForInput) {
  FakePassPort fakes(steppingClock, inputByCallCount, countingTimer);
  for (int32_t threads : THREAD_COUNTS) {
    ThreadingSetting setting(threading(threads), true);
    resetFakes(1000, 1);
    EXPECT_EQ(runPass(*view, "", true), reference) << threads << " threads";
    EXPECT_EQ(inputChecks, 0);
    EXPECT_EQ(timerArms, 0);
  }
}
