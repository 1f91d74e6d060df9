// What text/ asks of the layers above about the lines it indexes: the class
// signature of a line (the search's code page answers it) and the kind of a
// record from its name and first text line (the syntax colouring answers
// it). The line indexer writes both into the lines' flag words.
//
// The one idea: a store is given its classifier (TextStore::classifier), by
// the program at start-up for its store, and its blocks ask it through
// their store. Without one, signature and kind stay 0.
#pragma once

#include <cstddef>
#include <cstdint>

struct LineClassifier {
  // The class signature of the length bytes at line, which hold no NUL (the
  // line may go on behind them); the indexer keeps bits 8..31.
  virtual uint32_t lineSignature(const char* line, size_t length) const = 0;
  // The kind of a record from its name and its first text line; the indexer
  // keeps bits 0..7.
  virtual uint32_t recordKind(const char* name, const char* firstTextLine) const = 0;

 protected:
  ~LineClassifier() = default;
};
