// The kept builds of the filtered view and the test which masks narrow which.
#include "view/filtermemory.h"

#include <cstring>
#include <mutex>
#include <new>

#include "text/textblock.h"

// ---- masks --------------------------------------------------------------------------------------

// One plain literal: a single AND term without anchor and without the
// characters a pattern gives a meaning.
static bool isPlainLiteral(const SearchExpr& expr) {
  if (expr.termCount != 1 || expr.termTypes[0] != TERM_AND || expr.usesAlt || expr.nearDistance != 0) return false;
  const char* term = expr.terms[0];
  return term[0] != '\0' && !strpbrk(term, "*?");
}

bool maskNarrowsMask(const SearchExpr& narrow, const SearchExpr& wide) {
  if (!isPlainLiteral(narrow) || !isPlainLiteral(wide)) return false;
  if (narrow.caseSensitive != wide.caseSensitive || narrow.usesTab != wide.usesTab ||
      narrow.prefilter != wide.prefilter)
    return false;
  // A line narrow's signature lets through is one wide's lets through.
  if ((narrow.requiredSignature & wide.requiredSignature) != wide.requiredSignature) return false;
  return strstr(narrow.terms[0], wide.terms[0]) != nullptr;
}

// ---- kept builds --------------------------------------------------------------------------------

const FilterMemory::Text* FilterMemory::Build::textOf(int32_t text, const TextBlock* block) const {
  if (text < 0 || (size_t)text >= texts.size()) return nullptr;
  const Text& kept = texts[(size_t)text];
  if (kept.block != block || kept.revision != block->revision || kept.lineCount != block->lineCount ||
      kept.firstLine != block->firstLine)
    return nullptr;
  return &kept;
}

static bool buildCovers(const FilterMemory::Build& build, const SearchExpr& expr, const CharMap& fold,
                        bool sequence) {
  return build.sequence == sequence && memcmp(build.fold.entries, fold.entries, sizeof(fold.entries)) == 0 &&
         maskNarrowsMask(expr, build.expr);
}

const FilterMemory::Build* FilterMemory::findWider(const SearchExpr& expr, const CharMap& fold, bool sequence) const {
  const Build* found = nullptr;
  for (const Build* build : {newest.get(), older.get()}) {
    if (!build || !buildCovers(*build, expr, fold, sequence)) continue;
    if (!found || build->lines.size() < found->lines.size()) found = build;
  }
  return found;
}

namespace {
// What two builds in a row (typing on) need.
const int SPARE_BUILDS = 2;
struct SpareBuilds {
  std::mutex lock;
  std::unique_ptr<FilterMemory::Build> builds[SPARE_BUILDS];
};

SpareBuilds& spareBuilds() {
  static SpareBuilds* spares = new SpareBuilds;   // never destroyed: views may go at exit
  return *spares;
}

std::unique_ptr<FilterMemory::Build> takeSpareBuild() {
  SpareBuilds& spares = spareBuilds();
  std::lock_guard<std::mutex> hold(spares.lock);
  for (std::unique_ptr<FilterMemory::Build>& spare : spares.builds)
    if (spare) return std::move(spare);
  return nullptr;
}

// Keeps the build's room when there is a free place, else frees it.
void keepSpareBuild(std::unique_ptr<FilterMemory::Build> build) {
  if (!build) return;
  SpareBuilds& spares = spareBuilds();
  std::lock_guard<std::mutex> hold(spares.lock);
  for (std::unique_ptr<FilterMemory::Build>& spare : spares.builds) {
    if (!spare) {
      spare = std::move(build);
      return;
    }
  }
}
}  // namespace

void giveBackSpareBuilds() {
  std::unique_ptr<FilterMemory::Build> freed[SPARE_BUILDS];   // freed outside the lock
  SpareBuilds& spares = spareBuilds();
  std::lock_guard<std::mutex> hold(spares.lock);
  for (int i = 0; i < SPARE_BUILDS; i++) freed[i] = std::move(spares.builds[i]);
}

FilterMemory::Build* FilterMemory::beginBuild(const SearchExpr& expr, const CharMap& fold, bool sequence,
                                             uint32_t textCount) {
  if (!filling) {
    // The vectors of a build gone are reused: their room stays allocated.
    filling = takeSpareBuild();
    if (!filling) filling.reset(new (std::nothrow) Build());
    if (!filling) return nullptr;
  }
  filling->expr = expr;
  filling->fold = fold;
  filling->sequence = sequence;
  try {
    filling->texts.assign(textCount, Text{nullptr, 0, 0, 0, 0, 0});
  } catch (const std::bad_alloc&) {
    filling.reset();
    return nullptr;
  }
  filling->lines.clear();
  filling->titleLines.clear();
  return filling.get();
}

void FilterMemory::keepBuild() {
  if (!filling) return;
  if (marks == older.get()) marks = nullptr;   // its room is filled again
  keepSpareBuild(std::move(older));
  older = std::move(newest);
  newest = std::move(filling);
}

void FilterMemory::clear() {
  marks = nullptr;
  keepSpareBuild(std::move(newest));
  keepSpareBuild(std::move(older));
  keepSpareBuild(std::move(filling));
}
