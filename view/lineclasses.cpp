// The program's line classifier: the view layer sees both the search, which
// answers the signature, and the syntax colouring, which answers the kind.
#include "view/lineclasses.h"

#include "search/codepage.h"
#include "text/lineclassifier.h"
#include "view/screen.h"

namespace {
struct ProgramLineClassifier final : LineClassifier {
  // Straight to the code page: one call per line as the lines load.
  uint32_t lineSignature(const char* line, size_t length) const override { return codePage.getSignature(line, length); }
  uint32_t recordKind(const char* name, const char* firstTextLine) const override {
    return detectSyntaxLanguage(name, firstTextLine);
  }
};
const ProgramLineClassifier programAnswers;
}  // namespace

const LineClassifier& programLineClassifier() { return programAnswers; }
