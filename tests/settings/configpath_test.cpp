// Where the configuration file is found, and where a new one is suggested,
// with a made-up installation: the program, Documents and Program Files
// folders, the current directory and PATH all lie in a temporary folder.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/config_fixture.h"

namespace fs = std::filesystem;

namespace {

// Replaces a value that is already set. An empty value removes the variable on Windows, while
// elsewhere it stays defined but empty.
void setEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

// The made-up installation; the test's desktop answers read it through this pointer.
struct Installation {
  std::string programFile;     // the program path the test's desktop answers give, "" none
  std::string documents;       // the Documents folder, "" empty answer
  // Any value but 0 is returned as the outcome of the Documents lookup, before anything is copied
  // to the buffer.
  int32_t documentsResult = 0;
  std::string programFiles;    // the Program Files folder
};
// Set in SetUp and cleared in TearDown. The two answer functions below use it without a null
// check, so they may only be called in between.
Installation* installation = nullptr;

// Answers 0 with the folder copied to the buffer, or an error number with the buffer left as it
// was: documentsResult for Documents, 11 for a folder the tests do not know.
int32_t answerSpecialFolder(int32_t folder, char* buffer, int32_t size) {
  if (folder == SPECIAL_FOLDER_DOCUMENTS) {
    if (installation->documentsResult) return installation->documentsResult;
    copyString(buffer, installation->documents.c_str(), size);
    return 0;
  }
  if (folder == SPECIAL_FOLDER_PROGRAM_FILES) {
    copyString(buffer, installation->programFiles.c_str(), size);
    return 0;
  }
  return 11;
}

// An empty programFile goes on as a null pointer, which stands for a program path that cannot be
// told.
bool answerProgramFile(char* buffer, int32_t size, long* errorNumber) {
  return answerOwnPath(installation->programFile.empty() ? nullptr : installation->programFile.c_str(), buffer, size,
                       errorNumber);
}

struct ConfigPathTest : ConfigTest {
  Installation place;
  fs::path savedDir;
  std::string savedPath;
  // Tells a PATH that was not set from one that was set but empty, as savedPath is empty in both
  // cases.
  bool hadPath = false;

  std::string programDir, documentsDir, programFilesDir, workDir, pathDir;

  void SetUp() override {
    ConfigTest::SetUp();
    programDir = dir.file("prog");
    documentsDir = dir.file("docs");
    programFilesDir = dir.file("Program Files");
    workDir = dir.file("work");
    pathDir = dir.file("bin");
    // The folders have to exist before the change to workDir below, because fs::current_path
    // throws for a missing one.
    for (const std::string& folder : {programDir, documentsDir, programFilesDir, workDir, pathDir})
      fs::create_directories(folder);
    place.programFile = programDir + "/velm.exe";
    place.documents = documentsDir;
    place.programFiles = programFilesDir;
    installation = &place;
    // Put in after the base SetUp has run, so these answers are the ones in force during the test.
    desktop.folders = answerSpecialFolder;
    port.readOwnPath = answerProgramFile;

    savedDir = fs::current_path();
    fs::current_path(workDir);
    const char* path = getenv("PATH");
    hadPath = path != nullptr;
    // Copied at once, since the text getenv points to may change or vanish when PATH is set below.
    if (path) savedPath = path;
    setEnvironment("PATH", pathDir);
  }

  void TearDown() override {
    // The current directory belongs to the whole process, so it is put back for later tests, and
    // before the base TearDown, as Windows does not delete a folder that is still current.
    fs::current_path(savedDir);
    setEnvironment("PATH", hadPath ? savedPath : "");
    installation = nullptr;
    ConfigTest::TearDown();
  }

  // A configuration file in the folder; its path as the program would see it.
  std::string placeFile(const std::string& folder) {
    fs::create_directories(folder);
    std::string path = folder + "/velm-config.txt";
    // Binary mode keeps the line end as written; text mode on Windows would turn \r\n into \r\r\n.
    // A file already there is replaced.
    FILE* file = fopen(path.c_str(), "wb");
    fputs("config-version 154\r\n", file);
    fclose(file);
    return path;
  }

  // The path as found: the folder joined with the file name by a backslash.
  static std::string joined(const std::string& folder) { return folder + "\\velm-config.txt"; }

  // Whether the answer names that file, whatever the separators.
  static bool same(const std::string& answer, const std::string& expected) {
    std::error_code error;
    fs::path a = fs::path(toNative(answer)), b = fs::path(toNative(expected));
    // Two existing files are compared by identity, so case and separators do not matter where the
    // file system ignores them. If either is missing, as with a suggested path, the texts are
    // compared instead, and there case counts.
    if (fs::exists(a) && fs::exists(b)) return fs::equivalent(a, b, error);
    return toNative(answer) == toNative(expected);
  }
  // Outside Windows a backslash is an ordinary character in a file name, so
  // "/t/prog\\velm-config.txt" would name a file in /t until it becomes "/t/prog/velm-config.txt".
  static std::string toNative(std::string path) {
#ifndef _WIN32
    for (char& c : path)
      if (c == '\\') c = '/';
#endif
    return path;
  }

  // Empties the path first, because a path already set would be kept and returned without a
  // search. Tests that call this repeatedly depend on it.
  std::string search(int32_t flags, bool* exists) {
    EXPECT_EQ(config->setConfigPath(""), 0);
    return config->getConfigPath(flags, exists);
  }
};

TEST_F(ConfigPathTest, AGivenPathIsKeptEvenWhenTheFileDoesNotExist) {
  std::string given = dir.file("elsewhere.txt");
  EXPECT_EQ(config->setConfigPath(given.c_str()), 0);
  // A file that a search would find, so getting the given path back shows that no search took
  // place.
  placeFile(programDir);
  bool exists = true;
  EXPECT_EQ(std::string(config->getConfigPath(0, &exists)), given);
  EXPECT_FALSE(exists);
  // The path stays the same and only the file is new, so the flag has to be worked out afresh at
  // each call.
  dir.write("elsewhere.txt", "config-version 1\r\n");
  EXPECT_EQ(std::string(config->getConfigPath(0, &exists)), given);
  EXPECT_TRUE(exists);
  // A new search replaces it.
  EXPECT_TRUE(same(config->getConfigPath(CONFIG_PATH_SEARCH_AGAIN, &exists), joined(programDir)));
  EXPECT_TRUE(exists);
}

// The search order: the current directory, the folders of PATH (not inside
// Program Files), the program's folder (unless it is installed in Program
// Files, compared without case), the own folder inside Documents, Documents.
struct SearchOrderCase {
  const char* name;
  // Each key is a short root name, optionally followed by a subfolder, as resolved by the folder
  // lambda in the test.
  std::vector<const char*> filesIn;   // folders holding a configuration file
  const char* pathVariable;           // the folder PATH names
  const char* programIn;              // the folder of the program file
  // Changes only the name the system reports; the folder on disk and the program path keep their
  // case.
  bool programFilesInUpperCase;       // the system names Program Files in capitals
  const char* expected;               // the folder of the answer
  // False when the answer is only a suggestion: with the sole file in pf/velm beside the program,
  // that file is passed over and Documents is proposed.
  bool exists;                        // the answer names an existing file
};

TEST_F(ConfigPathTest, TheFileIsSearchedInItsOrder) {
  const SearchOrderCase cases[] = {
      {"the current directory comes first", {"work", "bin", "prog"}, "bin", "prog", false, "work", true},
      {"a folder of PATH comes before the program folder", {"bin", "prog"}, "bin", "prog", false, "bin", true},
      {"a file found through PATH inside Program Files is ignored", {"pf/tools", "docs"}, "pf/tools", "prog",
       false, "docs", true},
      {"the program folder comes before Documents", {"prog", "docs"}, "bin", "prog", false, "prog", true},
      {"a program inside Program Files does not use its own folder", {"pf/velm"}, "bin", "pf/velm", false,
       "docs", false},
      {"Program Files is compared without case", {"pf/velm"}, "bin", "pf/velm", true, "docs", false},
      {"the own folder inside Documents comes before Documents", {"docs/VelmoraView", "docs"}, "bin", "prog",
       false, "docs/VelmoraView", true},
      {"Documents itself comes last", {"docs"}, "bin", "prog", false, "docs", true},
  };
  for (const SearchOrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Splits the key at its first slash: "docs/VelmoraView" gives "docs" and "/VelmoraView", hence
    // documentsDir + "/VelmoraView". Without a slash, as in "work", the rest is empty.
    auto folder = [&](const std::string& key) {
      std::string first = key.substr(0, key.find('/'));
      std::string rest = key.size() > first.size() ? key.substr(first.size()) : "";
      if (first == "work") return workDir + rest;
      if (first == "bin") return pathDir + rest;
      if (first == "prog") return programDir + rest;
      if (first == "docs") return documentsDir + rest;
      return programFilesDir + rest;   // "pf"
    };
    std::vector<std::string> placed;
    for (const char* key : c.filesIn) placed.push_back(placeFile(folder(key)));
    setEnvironment("PATH", folder(c.pathVariable));
    place.programFile = folder(c.programIn) + "/velm.exe";
    // Set anew for each case, since the one before may have left it in capitals.
    place.programFiles = programFilesDir;
    if (c.programFilesInUpperCase)
      for (char& ch : place.programFiles) ch = (char)toupper((unsigned char)ch);
    // Starts as the opposite of the expected value, so the check fails if the search never writes
    // it.
    bool exists = !c.exists;
    EXPECT_TRUE(same(search(0, &exists), joined(folder(c.expected))));
    EXPECT_EQ(exists, c.exists);
    // A file left behind would decide later cases: the one in "work" from the first case would win
    // all the others. The folders may stay.
    for (const std::string& path : placed) fs::remove(path);
  }
}

struct SuggestionCase {
  const char* name;
  bool searchAgain;
  bool programInProgramFiles;
  // Takes precedence over programInProgramFiles when the program path is chosen.
  bool noProgramPath;
  bool noDocuments;
  const char* expected;   // "prog", "docs" or "bare"
};

TEST_F(ConfigPathTest, WithNoFileAnywhereANewOneIsSuggested) {
  const SuggestionCase cases[] = {
      {"beside the program", false, false, false, false, "prog"},
      {"asked to prefer Documents", true, false, false, false, "docs"},
      {"program under Program Files", false, true, false, false, "docs"},
      {"program path unknown", false, false, true, false, "docs"},
      {"neither program nor Documents", false, true, false, true, "bare"},
  };
  for (const SuggestionCase& c : cases) {
    SCOPED_TRACE(c.name);
    place.programFile = c.noProgramPath ? "" : (c.programInProgramFiles ? programFilesDir + "/v/velm.exe" : programDir + "/velm.exe");
    place.documents = c.noDocuments ? "" : documentsDir;
    // Otherwise a message logged by an earlier case could satisfy the checks below.
    clearMessageLog();
    bool exists = true;
    std::string answer = search(c.searchAgain ? CONFIG_PATH_SEARCH_AGAIN : 0, &exists);
    EXPECT_FALSE(exists);
    std::string expected = std::string(c.expected) == "prog"   ? joined(programDir)
                           : std::string(c.expected) == "docs" ? joined(documentsDir)
                                                               : std::string("velm-config.txt");
    EXPECT_TRUE(same(answer, expected)) << answer;
    // The suggestion is also stored in the configuration, not just returned.
    EXPECT_TRUE(same(config->configPath, expected));
    if (c.noDocuments) {
      // The lookup itself returned 0 but gave an empty folder; a lookup returning an error is
      // logged with (1) instead.
      EXPECT_TRUE(logHas("get own docs failed (2)"));
    }
    if (c.noProgramPath) {
      EXPECT_TRUE(logHas("cannot find own executable path"));
    }
  }
}

TEST_F(ConfigPathTest, AFailingDocumentsLookupIsReported) {
  place.documentsResult = 12;
  bool exists = true;
  // The failed lookup does not stop the search, which still suggests the program's folder.
  EXPECT_TRUE(same(search(0, &exists), joined(programDir)));
  EXPECT_TRUE(logHas("get own docs failed (1)"));
}

TEST_F(ConfigPathTest, APortableInstallationCreatesItsDataFolderAndSuggestsAFileInIt) {
  portableMode = 1;
  placeFile(workDir);   // ignored: portable mode wins
  bool exists = true;
  std::string data = programDir + "\\Data";
  EXPECT_TRUE(same(search(0, &exists), data + "\\velm-config.txt"));
  EXPECT_FALSE(exists);
  EXPECT_TRUE(fs::is_directory(programDir + "/Data"));
  EXPECT_TRUE(logHas("[note] created config data dir:"));

  // Second round: the folder is there already, so its file is found and no creation is logged.
  placeFile(programDir + "/Data");
  clearMessageLog();
  EXPECT_TRUE(same(search(0, &exists), data + "\\velm-config.txt"));
  EXPECT_TRUE(exists);
  EXPECT_FALSE(logHas("created config data dir"));
}

TEST_F(ConfigPathTest, APortableDataFolderThatCannotBeMadeFallsBackToTheSearch) {
  portableMode = 1;
  // Two levels are missing above Data, so creating that one folder fails.
  place.programFile = dir.file("missing") + "/deeper/velm.exe";   // its folder does not exist
  placeFile(workDir);
  bool exists = false;
  EXPECT_TRUE(same(search(0, &exists), joined(workDir)));
  EXPECT_TRUE(exists);
  EXPECT_TRUE(logHas("cannot create Data dir for portable executable:"));
}

TEST_F(ConfigPathTest, WithoutAnyFileTheDefaultTextIsInForceAtTheSuggestedPath) {
  bool exists = true;
  EXPECT_EQ(config->setConfigPath(""), 0);
  EXPECT_EQ(config->load(true), CONFIG_LOADED);
  // No file is placed in this test, so the number comes from the default text, although placeFile
  // writes the same one.
  EXPECT_EQ(config->configVersion, 154);
  EXPECT_TRUE(same(config->configPath, joined(programDir)));
  EXPECT_TRUE(same(config->getConfigPath(0, &exists), joined(programDir)));
  // Loading the default text has not written a file at the suggested path.
  EXPECT_FALSE(exists);
  EXPECT_EQ(vlConfig.getInt(OPT_LOAD_SUB), 1);
}

TEST_F(ConfigPathTest, TheFoundFileIsTheOneThatLoads) {
  std::string path = placeFile(documentsDir);
  // Appends, so the version line written by placeFile stays in front of the option.
  FILE* file = fopen(path.c_str(), "ab");
  fputs("autoreload yes\r\n", file);
  fclose(file);
  EXPECT_EQ(config->setConfigPath(""), 0);
  EXPECT_EQ(config->load(false), CONFIG_LOADED);
  EXPECT_EQ(vlConfig.getInt(OPT_AUTO_RELOAD), 1);
}

TEST_F(ConfigPathTest, TheOptionTableAsksTheLinkedConfigurationForItsPath) {
  placeFile(programDir);
  EXPECT_EQ(config->setConfigPath(""), 0);
  const char* path = nullptr;
  EXPECT_EQ(vlConfig.fillConfigPathRow(nullptr, 108, &path), 0);
  EXPECT_TRUE(same(path, joined(programDir)));
  // Rows are indexed from the first option id, so that id is subtracted.
  EXPECT_STREQ(optionRows[OPT_CONFIG_EDIT - OPTION_FIRST_ID].text, "edit");
}

}  // namespace
