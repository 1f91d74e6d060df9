// Fuzz target: the library's wildcard text matcher (matchstr) and plain
// search (findText). The first byte picks the switches (case, start and end
// anchors, wildcards, backslash escapes), the bytes up to the first LF are the
// pattern, the rest is the line. The answer must agree with a plain
// backtracking matcher over the decoded pattern, and a reported hit must lie
// inside the line and be matched by the pattern itself.
#include <cctype>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/basic.h"
#include "lib/matchstr.h"

namespace {

enum ElementKind { LITERAL, ANY_CHAR, ANY_RUN };
struct Element {
  ElementKind kind;
  unsigned char c;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The pattern as elements: '*' and '?' are wildcards unless escaped.
std::vector<Element> decode(const std::string& pattern, bool escapes) {
  std::vector<Element> out;
  for (size_t i = 0; i < pattern.size(); i++) {
    char c = pattern[i];
    if (c == '\\' && escapes && i + 1 < pattern.size()) {
      char next = pattern[i + 1];
      const char* plain = strchr("*?\\", next);
      if (next && plain) {
        out.push_back({LITERAL, (unsigned char)next});
        i++;
        continue;
      }
      if (next == 'q' || next == 't') {
        out.push_back({LITERAL, (unsigned char)(next == 'q' ? '"' : '\t')});
        i++;
        continue;
      }
      if (next == 'x' && i + 3 < pattern.size() && hexDigit(pattern[i + 2]) >= 0 && hexDigit(pattern[i + 3]) >= 0) {
        out.push_back({LITERAL, (unsigned char)(hexDigit(pattern[i + 2]) * 16 + hexDigit(pattern[i + 3]))});
        i += 3;
        continue;
      }
    }
    if (c == '*')
      out.push_back({ANY_RUN, 0});
    else if (c == '?')
      out.push_back({ANY_CHAR, 0});
    else
      out.push_back({LITERAL, (unsigned char)c});
  }
  return out;
}

bool same(unsigned char a, unsigned char b, bool caseSensitive) {
  return caseSensitive ? a == b : tolower(a) == tolower(b);
}

// Whether the elements match the whole text (greedy stars with backtracking).
bool matchesWhole(const std::vector<Element>& pattern, const std::string& text, bool caseSensitive) {
  size_t p = 0, t = 0, starP = std::string::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p].kind == ANY_RUN) {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() &&
               (pattern[p].kind == ANY_CHAR || same((unsigned char)text[t], pattern[p].c, caseSensitive))) {
      p++;
      t++;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p].kind == ANY_RUN) p++;
  return p == pattern.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  silenceOutput();
  uint8_t switches = data[0];
  std::string rest = bytesAsText(data + 1, size - 1);
  size_t lf = rest.find('\n');
  std::string pattern = rest.substr(0, lf);
  std::string text = lf == std::string::npos ? "" : rest.substr(lf + 1);

  uint32_t flags = switches & (MATCH_CASE | MATCH_AT_START | MATCH_AT_END);
  bool caseSensitive = (flags & MATCH_CASE) != 0;
  bool atStart = (flags & MATCH_AT_START) != 0, atEnd = (flags & MATCH_AT_END) != 0;
  globalOptions.wildcards = (switches & 0x10) ? 0 : 1;
  globalOptions.slashPatterns = (switches & 0x20) ? 1 : 0;

  std::vector<Element> elements;
  if (globalOptions.wildcards) {
    elements = decode(pattern, globalOptions.slashPatterns != 0);
  } else {
    for (char c : pattern) elements.push_back({LITERAL, (unsigned char)c});
  }
  bool hasPlain = false;
  for (const Element& e : elements) hasPlain = hasPlain || e.kind != ANY_RUN;

  std::vector<Element> anywhere;
  if (!atStart) anywhere.push_back({ANY_RUN, 0});
  anywhere.insert(anywhere.end(), elements.begin(), elements.end());
  if (!atEnd) anywhere.push_back({ANY_RUN, 0});
  bool expected = hasPlain && matchesWhole(anywhere, text, caseSensitive);

  int position = -7, length = -7;
  bool matched = matchstr(text.c_str(), pattern.c_str(), flags, &position, &length);
  FUZZ_CHECK(matched == expected, "matchstr says %d for pattern \"%s\" in \"%s\" (switches 0x%02x)", (int)matched,
             shown(pattern).c_str(), shown(text).c_str(), switches);
  if (matched) {
    FUZZ_CHECK(position >= 0 && length >= 1 && (size_t)position + (size_t)length <= text.size(),
               "hit %d+%d outside a line of %zu", position, length, text.size());
    FUZZ_CHECK(!atEnd || (size_t)(position + length) == text.size(), "hit %d+%d does not end the line", position,
               length);
    // The hit runs from the first to the last matched character: leading
    // stars add nothing, trailing ones only under the end anchor.
    std::vector<Element> inner = elements;
    while (!inner.empty() && inner.front().kind == ANY_RUN) inner.erase(inner.begin());
    while (!atEnd && !inner.empty() && inner.back().kind == ANY_RUN) inner.pop_back();
    FUZZ_CHECK(matchesWhole(inner, text.substr((size_t)position, (size_t)length), caseSensitive),
               "hit %d+%d of \"%s\" in \"%s\" is not matched by it", position, length, shown(pattern).c_str(),
               shown(text).c_str());
  } else {
    FUZZ_CHECK(position == -7 && length == -7, "a miss wrote its position");
  }

  int offset = -2;
  bool found = findText(text.c_str(), pattern.c_str(), caseSensitive, &offset);
  size_t plain = std::string::npos;
  if (caseSensitive) {
    plain = text.find(pattern);
  } else {
    std::string lowerText = text, lowerPattern = pattern;
    for (char& c : lowerText) c = (char)tolower((unsigned char)c);
    for (char& c : lowerPattern) c = (char)tolower((unsigned char)c);
    plain = lowerText.find(lowerPattern);
  }
  FUZZ_CHECK(found == (plain != std::string::npos) && offset == (found ? (int)plain : -1),
             "findText found %d at %d, expected %zd", (int)found, offset, (ssize_t)plain);
  globalOptions.wildcards = 1;
  globalOptions.slashPatterns = 0;
  return 0;
}
