// String tests: header recognition of snapfiles and colour text.
#include "lib/strtest.h"

#include "lib/basic.h"

bool isSnapfileHeader(const char* line) {
  return hasPrefix(line, ":snapfile kft,") || hasPrefix(line, ":cluster kft,");
}

bool isInterleavedAttributesText(const char* line) {
  return hasPrefix(line, "<interleaved-attributes-text version=\"1.0\" prefix=\"\">");
}
