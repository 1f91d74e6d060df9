// A stand-in for the external programs of the file tool's freeze: copied
// under the name zip, unzip or xcopy onto a PATH of the test's own, it
// behaves as that program as far as the freeze uses it, records every call
// and can be told to fail. Nothing of the real programs is in here: zip
// stores files uncompressed, xcopy copies plain files.
//
// Environment (all optional):
//   STAND_IN_LOG             file that gets one record per call: the name, each
//                            argument on a line of its own after a tab, "end"
//   STAND_IN_<NAME>_EXIT     exit at once with this code, doing nothing
//   STAND_IN_ZIP_VERSION     version the zip help shows (default 3.0)
//   STAND_IN_UNZIP_VERSION   version unzip shows (default 6.00)
//   STAND_IN_ZIP_LEAVE_OUT   base name of a file that zip leaves out
//   STAND_IN_XCOPY_SHORTEN   base name of a file whose copy loses its last byte
//   STAND_IN_XCOPY_HELP      the text of xcopy's help
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

#ifdef _WIN32
// The arguments arrive as given: zip expands its own patterns.
int _dowildcard = 0;
#endif

namespace {

std::string environment(const char* name, const char* fallback = "") {
  const char* value = getenv(name);
  return value ? value : fallback;
}

// The program's name: the base name of argv[0] without ".exe", lower case.
std::string toolName(const char* argument) {
  std::string name = fs::path(argument).filename().string();
  if (name.size() > 4 && (name.compare(name.size() - 4, 4, ".exe") == 0 || name.compare(name.size() - 4, 4, ".EXE") == 0))
    name.resize(name.size() - 4);
  for (char& c : name) c = (char)tolower((unsigned char)c);
  return name;
}

void record(const std::string& name, int count, char** arguments) {
  std::string log = environment("STAND_IN_LOG");
  if (log.empty()) return;
  std::ofstream out(log, std::ios::binary | std::ios::app);
  out << name << "\n";
  for (int i = 1; i < count; i++) out << "\t" << arguments[i] << "\n";
  out << "end\n";
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// ---- zip ------------------------------------------------------------------------------------

uint32_t crc32(const std::string& bytes) {
  uint32_t crc = 0xffffffffu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put16(std::string& out, uint32_t value) {
  out += (char)(value & 0xff);
  out += (char)((value >> 8) & 0xff);
}
void put32(std::string& out, uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

// The name an entry gets: the pattern's directory and the file name, '/'
// separated, without a leading "./".
std::string entryName(std::string directory, const std::string& file) {
  for (char& c : directory)
    if (c == '\\') c = '/';
  while (directory.compare(0, 2, "./") == 0) directory.erase(0, 2);
  if (directory == ".") directory.clear();
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory + file;
}

// zip [-u] [-D] [-S] archive pattern: stores the files that the pattern
// ("dir/*") names, uncompressed, in a new archive.
int zip(const std::vector<std::string>& arguments) {
  std::vector<std::string> names;
  for (const std::string& argument : arguments)
    if (argument.empty() || argument[0] != '-') names.push_back(argument);
  if (arguments.size() == 1 && arguments[0] == "-v") {
    printf("Copyright (c) stand-in.\nThis is Zip %s (stand-in), by nobody.\n",
           environment("STAND_IN_ZIP_VERSION", "3.0").c_str());
    return 0;
  }
  if (names.size() != 2) {
    fprintf(stderr, "zip error: expected an archive and a pattern\n");
    return 16;
  }
  std::string pattern = names[1];
  size_t cut = pattern.find_last_of("/\\");
  std::string directory = cut == std::string::npos ? "." : pattern.substr(0, cut);
  std::string leaveOut = environment("STAND_IN_ZIP_LEAVE_OUT");
  std::string archive, central;
  int entries = 0;
  std::error_code error;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, error))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string base = file.filename().string();
    if (base == leaveOut) continue;
    std::string name = entryName(directory, base);
    std::string content = readAll(file);
    uint32_t offset = (uint32_t)archive.size();
    uint32_t crc = crc32(content);
    put32(archive, 0x04034b50);
    put16(archive, 10);
    put16(archive, 0);
    put16(archive, 0);
    put32(archive, 0x00210000);   // 1980-01-01
    put32(archive, crc);
    put32(archive, (uint32_t)content.size());
    put32(archive, (uint32_t)content.size());
    put16(archive, (uint32_t)name.size());
    put16(archive, 0);
    archive += name + content;
    put32(central, 0x02014b50);
    put16(central, 20);
    put16(central, 10);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0x00210000);
    put32(central, crc);
    put32(central, (uint32_t)content.size());
    put32(central, (uint32_t)content.size());
    put16(central, (uint32_t)name.size());
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, offset);
    central += name;
    entries++;
  }
  if (entries == 0) {
    fprintf(stderr, "zip warning: nothing to do in %s\n", pattern.c_str());
    return 12;
  }
  uint32_t centralOffset = (uint32_t)archive.size();
  archive += central;
  put32(archive, 0x06054b50);
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, (uint32_t)entries);
  put16(archive, (uint32_t)entries);
  put32(archive, (uint32_t)central.size());
  put32(archive, centralOffset);
  put16(archive, 0);
  std::ofstream out(names[0], std::ios::binary | std::ios::trunc);
  out << archive;
  fprintf(stderr, "stand-in zip: %d files into %s\n", entries, names[0].c_str());
  return out ? 0 : 15;
}

// ---- unzip ----------------------------------------------------------------------------------

int unzip(const std::vector<std::string>& arguments) {
  if (arguments.size() == 1 && arguments[0] == "-v") {
    printf("UnZip %s of 1 January 2000, by the stand-in.\n", environment("STAND_IN_UNZIP_VERSION", "6.00").c_str());
    return 0;
  }
  return 10;
}

// ---- xcopy ----------------------------------------------------------------------------------

int xcopy(const std::vector<std::string>& arguments) {
  if (arguments.size() == 1 && arguments[0] == "/?") {
    printf("%s\n", environment("STAND_IN_XCOPY_HELP", "Copies files and directory trees.\n\nXCOPY source "
                                                      "[destination] [/D[:date]] [/S] [/H] [/R] [/K] [/Y] [/I]")
                       .c_str());
    return 0;
  }
  std::vector<std::string> paths;
  bool subdirectories = false;
  for (const std::string& argument : arguments) {
    bool option = argument.size() == 2 && argument[0] == '/' && strchr("IRKYDSHE", argument[1]) != nullptr;
    if (argument == "/S") subdirectories = true;
    if (!option) paths.push_back(argument);
  }
  if (paths.size() != 2) {
    fprintf(stderr, "Invalid number of parameters\n");
    return 4;
  }
  std::string shorten = environment("STAND_IN_XCOPY_SHORTEN");
  fs::path source = paths[0], target = paths[1];
  std::error_code error;
  if (!fs::is_directory(source, error)) {
    fprintf(stderr, "File not found - %s\n", paths[0].c_str());
    return 4;
  }
  std::vector<fs::path> files;
  if (subdirectories) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source, error))
      if (entry.is_regular_file()) files.push_back(entry.path());
  } else {
    for (const fs::directory_entry& entry : fs::directory_iterator(source, error))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  for (const fs::path& file : files) {
    fs::path copy = target / fs::relative(file, source);
    fs::create_directories(copy.parent_path(), error);
    std::string content = readAll(file);
    if (file.filename().string() == shorten && !content.empty()) content.pop_back();
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) return 5;
  }
  printf("%d File(s) copied\n", (int)files.size());
  return 0;
}

}  // namespace

int main(int count, char** arguments) {
  std::string name = toolName(arguments[0]);
  record(name, count, arguments);
  std::string upper = name;
  for (char& c : upper) c = (char)toupper((unsigned char)c);
  std::string forced = environment(("STAND_IN_" + upper + "_EXIT").c_str());
  if (!forced.empty()) return atoi(forced.c_str());
  std::vector<std::string> rest(arguments + 1, arguments + count);
  if (name == "zip") return zip(rest);
  if (name == "unzip") return unzip(rest);
  if (name == "xcopy") return xcopy(rest);
  fprintf(stderr, "stand-in tool: unknown name %s\n", name.c_str());
  return 2;
}
