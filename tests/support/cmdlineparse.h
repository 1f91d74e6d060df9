// How the programs a test starts read their command line: the C runtime's
// argument parser and what the command interpreter hands on.
#pragma once

#include <string>
#include <vector>

#include "lib/cmdquote.h"

namespace {

// The C runtime's reading of a command line (the rules of parse_cmdline).
inline std::vector<std::string> parseLikeRuntime(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
    if (i >= line.size()) break;
    std::string argument;
    bool inQuotes = false;
    while (i < line.size() && (inQuotes || (line[i] != ' ' && line[i] != '\t'))) {
      size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') backslashes++, i++;
      if (i < line.size() && line[i] == '"') {
        argument.append(backslashes / 2, '\\');
        if (backslashes % 2) {
          argument += '"';
        } else if (inQuotes && i + 1 < line.size() && line[i + 1] == '"') {
          argument += '"';
          i++;
        } else {
          inQuotes = !inQuotes;
        }
        i++;
      } else {
        argument.append(backslashes, '\\');
        if (i < line.size() && (inQuotes || (line[i] != ' ' && line[i] != '\t'))) argument += line[i++];
      }
    }
    out.push_back(argument);
  }
  return out;
}

// What cmd.exe /c hands on of a line: the first and the last quote of the
// line go, '^' makes the next character literal; an unescaped special
// character would act, which *acted reports.
inline std::string interpretLikeCmd(std::string line, bool* acted) {
  if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
  std::string out;
  for (size_t i = 0; i < line.size(); i++) {
    if (line[i] == '^' && i + 1 < line.size()) {
      out += line[++i];
    } else {
      if (isInterpreterSpecial(line[i])) *acted = true;
      out += line[i];
    }
  }
  return out;
}

}  // namespace
