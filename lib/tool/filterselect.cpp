// The line filter's selection (see filterselect.h): the pattern rules, the
// empty, blank and unique rules, the block rules and the final decision.
#include "lib/tool/filterselect.h"

#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/matchstr.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "lib/tool/filterline.h"

namespace {

// The flags of one evaluation; all false at its start.
struct Evaluation {
  bool hit;                // a positive pattern matched
  bool miss;               // a must-have pattern missed, or a rule removed the line
  bool positiveSeen;       // a positive pattern was given
  bool negativeSeen;       // a negative pattern was given
  bool forceDrop;          // a block rule drops the line
  bool forceKeep;          // a block rule keeps the line (a marker line)
  bool includeBlockSeen;   // an "-inc" rule without * was given
  bool starBlockSeen;      // a block rule with * was given
  bool stop;               // no further rule is evaluated
};

// ---- matching ------------------------------------------------------------------------------

// The first hit of the pattern in the current line, with anchor flags.
bool findInLine(const char* pattern, uint32_t anchors, int32_t* outStart, int32_t* outLength) {
  int start = 0, length = 0;
  if (!matchstr(filterLine.text, pattern, filterMatchFlags() | anchors, &start, &length)) return false;
  *outStart = start;
  *outLength = length;
  return true;
}

bool lineHas(const char* pattern, uint32_t anchors) {
  int32_t start, length;
  return findInLine(pattern, anchors, &start, &length);
}

// Marks the first hit; true when there was one.
bool markFirstHit(const char* pattern, uint32_t anchors) {
  int32_t start, length;
  if (!findInLine(pattern, anchors, &start, &length)) return false;
  markFilterHit(start, length, 'i');
  return true;
}

// Marks every hit, each search resuming behind the previous hit; an empty
// line is not searched. True when there was a hit.
bool markEveryHit(const char* pattern) {
  int32_t length = (int32_t)strlen(filterLine.text);
  bool any = false;
  int32_t position = 0;
  while (position < length) {
    int start = 0, hitLength = 0;
    if (!matchstr(filterLine.text + position, pattern, filterMatchFlags(), &start, &hitLength)) break;
    any = true;
    markFilterHit(position + start, hitLength, 'i');
    // A hit of no characters still moves on, so the search cannot stand still.
    position += start + (hitLength > 0 ? hitLength : 1);
  }
  return any;
}

bool isBlankLine(const char* line) {
  for (; *line; line++)
    if (!strchr(" \t\r\n\f\v", *line)) return false;
  return true;
}

void describe(bool on, const char* format, const char* prefix, const char* text) {
  if (on) fprintf(stderr, format, prefix, text);
}

// ---- the unique rule -----------------------------------------------------------------------

// Whether a "-keep-empty", "-keep-blank" or "-keep" exception after position
// index spares the current line.
bool uniqueExceptionApplies(char** arguments, int32_t firstIndex, int32_t count, int32_t index) {
  const char* line = filterLine.text;
  for (int32_t j = index + 1; j < count; j++) {
    const char* argument = arguments[firstIndex + j];
    int32_t parameters = 0;
    classifyFilterArgument(argument, &parameters);
    if (startsWith(argument, "-keep-empty")) {
      if (!line[0]) return true;
    } else if (startsWith(argument, "-keep-blank")) {
      if (isBlankLine(line)) return true;
    } else if (isFilterKeepRule(argument) && j + 1 < count) {
      if (findText(line, arguments[firstIndex + j + 1], filterCaseSensitive())) return true;
    }
    j += parameters;
  }
  return false;
}

int32_t applyUnique(Evaluation& evaluation, char** arguments, int32_t firstIndex, int32_t count, int32_t index) {
  // The rule only removes repeated lines; it chooses none (a line it keeps
  // must still satisfy the positive patterns).
  if (uniqueExceptionApplies(arguments, firstIndex, count, index)) return RESULT_DONE;
  int32_t put = filterLine.uniqueMemory.put(filterLine.text, 1);
  if (put == RB_FAILED) return RESULT_REPORTED;
  if (put == RB_PRESENT) evaluation.miss = evaluation.stop = true;
  return RESULT_DONE;
}

// ---- the block rules -----------------------------------------------------------------------

// The parameters of a block rule: start pattern, "to", end pattern.
struct BlockRule {
  const char* argument;
  const char* from;
  const char* to;
};

int32_t reportUnexpectedEnd(const char* inputName, int32_t lineNumber) {
  reportNote("file %s line %d\n", inputName ? inputName : "", (int)lineNumber);
  return reportNote("add option -nocheck to ignore unexpected block endings.\n") + RESULT_REPORTED;
}

int32_t refuseSecondStarBlock(const Evaluation& evaluation, const char* argument) {
  if (!evaluation.starBlockSeen) return RESULT_DONE;
  reportError("filter %s: only one -inc or -cut with * allowed", argument);
  return reportNote("... you may try \"+filter %s\" instead of \"%s\".\n", argument, argument) + RESULT_REPORTED;
}

// Which marker of a rule without * the current line is: 1 the start, 2 the
// end, 0 neither. The line is marked. With equal markers a line closes the
// block that is open and opens one otherwise.
int32_t findMarker(const BlockRule& rule, int32_t depth) {
  bool sameMarkers = strcmp(rule.from, rule.to) == 0;
  if (sameMarkers && depth > 0) return markFirstHit(rule.to, 0) ? 2 : 0;
  if (markFirstHit(rule.from, 0)) return 1;
  if (markFirstHit(rule.to, 0)) return 2;
  return 0;
}

int32_t applyInclude(Evaluation& evaluation, const BlockRule& rule, FilterBlockState& blocks,
                     const char* inputName, int32_t lineNumber) {
  bool exclusive = strlen(rule.argument) > 4 && rule.argument[4] == '-';
  if (!isStarToken(rule.from) && !isStarToken(rule.to)) {
    evaluation.includeBlockSeen = true;
    int32_t marker = findMarker(rule, blocks.includeDepth);
    if (marker == 1) {
      blocks.includeDepth++;
      if (exclusive) evaluation.forceDrop = true;
    } else if (marker == 2) {
      if (blocks.includeDepth < 1) {
        if (globalOptions.noCheck) return RESULT_DONE;
        reportError("filter -inc: found end of block without start: %s", filterLine.text);
        return reportUnexpectedEnd(inputName, lineNumber);
      }
      blocks.includeDepth--;
      if (!exclusive) evaluation.forceKeep = true;
    }
    return RESULT_DONE;
  }
  if (refuseSecondStarBlock(evaluation, rule.argument)) return RESULT_REPORTED;
  if (isStarToken(rule.from)) {
    if (blocks.includeDepth == -1) {
      evaluation.forceDrop = true;
    } else if (blocks.includeDepth == 0 && lineHas(rule.to, 0)) {
      blocks.includeDepth = -1;
      if (exclusive) evaluation.forceDrop = true;
    }
  } else if (blocks.includeDepth == 0) {
    if (!lineHas(rule.from, 0)) {
      evaluation.forceDrop = true;
    } else {
      blocks.includeDepth = -1;
      if (exclusive) evaluation.forceDrop = true;
    }
  }
  evaluation.starBlockSeen = true;
  return RESULT_DONE;
}

int32_t applyCut(Evaluation& evaluation, const BlockRule& rule, FilterBlockState& blocks, const char* inputName,
                 int32_t lineNumber) {
  bool keepMarkers = strcmp(rule.argument, "-cut-") == 0;
  if (!isStarToken(rule.from) && !isStarToken(rule.to)) {
    int32_t marker = findMarker(rule, blocks.cutDepth);
    if (marker == 1) {
      blocks.cutDepth++;
      if (keepMarkers) evaluation.forceKeep = true;
    } else if (marker == 2) {
      if (blocks.cutDepth < 1) {
        if (globalOptions.noCheck) return RESULT_DONE;
        reportError("filter %s found end of block without start: %s", rule.argument, filterLine.text);
        return reportUnexpectedEnd(inputName, lineNumber);
      }
      blocks.cutDepth--;
      if (keepMarkers)
        evaluation.forceKeep = true;
      else
        evaluation.forceDrop = true;
    }
    return RESULT_DONE;
  }
  if (refuseSecondStarBlock(evaluation, rule.argument)) return RESULT_REPORTED;
  if (isStarToken(rule.from)) {
    blocks.starFlags |= FILTER_STAR_CUT_SEEN;
    if (blocks.cutDepth == 0) {
      if (!lineHas(rule.to, 0)) {
        evaluation.forceDrop = true;
      } else {
        blocks.starFlags |= FILTER_STAR_CUT_END;
        blocks.cutDepth = -1;
        if (!keepMarkers) evaluation.forceDrop = true;
      }
    }
  } else if (blocks.cutDepth == -1) {
    evaluation.forceDrop = true;
  } else if (blocks.cutDepth == 0 && lineHas(rule.from, 0)) {
    blocks.cutDepth = -1;
    if (!keepMarkers) evaluation.forceDrop = true;
  }
  evaluation.starBlockSeen = true;
  return RESULT_DONE;
}

int32_t applyBlockRule(Evaluation& evaluation, char** arguments, int32_t firstIndex, int32_t count, int32_t index,
                       FilterBlockState& blocks, const char* inputName, int32_t lineNumber) {
  const char* argument = arguments[firstIndex + index];
  if (index + 3 >= count) return reportError("missing parameter(s) after %s\n", argument) + RESULT_REPORTED;
  BlockRule rule{argument, arguments[firstIndex + index + 1], arguments[firstIndex + index + 3]};
  bool include = startsWith(argument, "-inc");
  if (strcmp(arguments[firstIndex + index + 2], "to") != 0) {
    if (include) return reportError("filter -inc: missing \"to\" keyword") + RESULT_REPORTED;
    return reportError("filter %s: missing \"to\" keyword", argument) + RESULT_REPORTED;
  }
  if (include) return applyInclude(evaluation, rule, blocks, inputName, lineNumber);
  return applyCut(evaluation, rule, blocks, inputName, lineNumber);
}

// ---- one rule ------------------------------------------------------------------------------

// The pattern rules and the line rules without parameters.
void applyLineRule(Evaluation& evaluation, const char* argument, int32_t index, bool describing) {
  const char* line = filterLine.text;
  if (startsWith(argument, "-+")) {
    evaluation.positiveSeen = true;
    describe(describing, " %s\"%s\"", index == 0 ? "OPTIONAL " : "OR ", argument + 2);
    if (line[0] && markEveryHit(argument + 2)) evaluation.hit = true;
  } else if (startsWith(argument, "-ls+") || startsWith(argument, "-le+")) {
    bool atStart = argument[2] == 's';
    evaluation.positiveSeen = true;
    describe(describing, atStart ? " %sLINE START \"%s\"" : " %sLINE END \"%s\"", index == 0 ? "" : "OR ",
             argument + 4);
    if (markFirstHit(argument + 4, atStart ? MATCH_AT_START : MATCH_AT_END)) evaluation.hit = true;
  } else if (startsWith(argument, "++")) {
    evaluation.positiveSeen = true;
    describe(describing, " %s\"%s\"", index == 0 ? "" : "AND ", argument + 2);
    if (line[0] && markEveryHit(argument + 2))
      evaluation.hit = true;
    else
      evaluation.miss = true;
  } else if (startsWith(argument, "+ls+")) {
    evaluation.positiveSeen = true;
    describe(describing, " LINE MUST START%s \"%s\"", "", argument + 4);
    if (markFirstHit(argument + 4, MATCH_AT_START))
      evaluation.hit = true;
    else
      evaluation.miss = evaluation.stop = true;
  } else if (startsWith(argument, "-!") || startsWith(argument, "-:")) {
    evaluation.negativeSeen = true;
    describe(describing, " NOT%s \"%s\"", "", argument + 2);
    if (lineHas(argument + 2, 0)) evaluation.miss = true;
  } else if (startsWith(argument, "-ls!") || startsWith(argument, "-ls:") || startsWith(argument, "-le!") ||
             startsWith(argument, "-le:")) {
    evaluation.negativeSeen = true;
    describe(describing, " NOT%s \"%s\"", "", argument + 4);
    if (lineHas(argument + 4, argument[2] == 's' ? MATCH_AT_START : MATCH_AT_END))
      evaluation.miss = evaluation.stop = true;
  } else if (startsWith(argument, "-no-empty-lines")) {
    // Like "-unique" these rules only remove lines; they choose none.
    if (!line[0]) evaluation.miss = evaluation.stop = true;
  } else if (startsWith(argument, "-no-blank-lines")) {
    if (isBlankLine(line)) evaluation.miss = evaluation.stop = true;
  }
  // "-keep-..." forms are the exceptions of "-unique": nothing of their own.
}

}  // namespace

// ---- the selection -----------------------------------------------------------------------

int32_t selectFilterLine(char** arguments, int32_t firstIndex, int32_t count, bool describing,
                         FilterBlockState& blocks, const char* inputName, int32_t lineNumber) {
  Evaluation evaluation = {};
  for (int32_t index = 0; index < count && !evaluation.stop; index++) {
    const char* argument = arguments[firstIndex + index];
    int32_t parameters = 0;
    FilterArgumentKind kind = classifyFilterArgument(argument, &parameters);
    int32_t result = RESULT_DONE;
    if (startsWith(argument, "-unique") || !strcmp(argument, "-global-unique")) {
      result = applyUnique(evaluation, arguments, firstIndex, count, index);
    } else if (kind == FILTER_ARG_SELECT) {
      applyLineRule(evaluation, argument, index, describing);
    } else if (kind == FILTER_ARG_SELECT_PARAMS && isFilterBlockRule(argument)) {
      result = applyBlockRule(evaluation, arguments, firstIndex, count, index, blocks, inputName, lineNumber);
    }
    if (result != RESULT_DONE) return result;
    index += parameters;
  }
  if (describing)
    fputs(evaluation.positiveSeen || evaluation.negativeSeen ? "]\n" : " ALL LINES: no filters given.]\n", stderr);
  if (blocks.cutDepth > 0 && !evaluation.forceKeep) return FILTER_LINE_DROPPED;
  if (evaluation.forceDrop) return FILTER_LINE_DROPPED;
  if (evaluation.includeBlockSeen && blocks.includeDepth == 0 && !evaluation.forceKeep) return FILTER_LINE_DROPPED;
  bool selected = evaluation.positiveSeen ? evaluation.hit && !evaluation.miss : !evaluation.miss;
  return selected ? FILTER_LINE_SELECTED : FILTER_LINE_DROPPED;
}
