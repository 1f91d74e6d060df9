// What the last full builds of the filtered view found, kept for the next
// build. Typing on in the find mask mostly makes a literal longer ("print",
// "printk") or goes back to one just searched (BackSpace): the lines the new
// mask can match are then among the lines a kept build matched, and the new
// build looks at those lines alone instead of the whole selection. It still
// matches each of them, so the rows are those of a full build.
//
// A kept build holds, per text it searched, the text's revision and line
// numbering as they were: a text changed since (reloaded, edited, appended
// to, wrapped) or not searched then is searched whole. Only single plain
// literals are narrowed; any other mask is searched whole.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/codepage.h"
#include "search/searchexpr.h"

struct TextBlock;

// Hits a kept build may hold; a build with more keeps nothing (looking at
// more lines than this costs about what a pass does).
const uint32_t FILTER_MEMORY_HITS = 1u << 21;

class FilterMemory {
 public:
  FilterMemory() = default;
  FilterMemory(const FilterMemory&) = delete;
  FilterMemory& operator=(const FilterMemory&) = delete;
  ~FilterMemory() { clear(); }

  // One text as a build saw it, and where its hits lie in the build's lines.
  struct Text {
    const TextBlock* block;   // null: the build did not search this text
    uint32_t revision;        // the block's revision then
    uint32_t lineCount;
    int32_t firstLine;        // global number of its first line then
    uint32_t begin, end;      // its hits: lines[begin] to lines[end - 1]
  };
  // One build: what it matched with and what it found.
  struct Build {
    SearchExpr expr;
    CharMap fold;
    bool sequence = false;
    std::vector<Text> texts;       // by text number in the store
    std::vector<uint32_t> lines;   // hit lines, numbers in their text, text after text in store order
    std::vector<int32_t> titleLines;   // the name lines it marked as titles (global numbers)

    // The text's entry when the text is as it was then; null otherwise.
    const Text* textOf(int32_t text, const TextBlock* block) const;
  };

  // The kept build whose hits hold every line the new mask can match, the
  // one with fewer hits when both do; null when neither does.
  const Build* findWider(const SearchExpr& expr, const CharMap& fold, bool sequence) const;

  // A build to fill, with the mask it matches with and an empty entry for
  // every one of textCount texts; null without memory. The kept builds stay
  // as they are until keepBuild.
  Build* beginBuild(const SearchExpr& expr, const CharMap& fold, bool sequence, uint32_t textCount);
  // Keeps the build beginBuild gave as the newest; the oldest goes.
  void keepBuild();
  // Forgets every kept build; their room goes to the spare builds.
  void clear();

  // The build whose hits and titles are all the line marks the view's
  // arrays hold; null: not known.
  const Build* marksOf() const { return marks; }
  void forgetMarks() { marks = nullptr; }
  // The newest kept build made the marks.
  void newestMarked() { marks = newest.get(); }

 private:
  std::unique_ptr<Build> newest, older, filling;
  const Build* marks = nullptr;
};

// The room of the last builds to go, kept for the next builds of any view:
// a build's lists are megabytes for a large store, and fresh ones take new
// pages from the system for every build (on Windows the heap hands blocks
// that large back to the system as soon as they are freed). Given back to
// the heap here; any thread.
void giveBackSpareBuilds();

// True when every line narrow can match is a line wide matches: both one
// plain literal of the same switches, and narrow's holds wide's.
bool maskNarrowsMask(const SearchExpr& narrow, const SearchExpr& wide);
