// Where the configuration file is found, and where a new one is suggested,
// with a made-up installation: the program, Documents and Program Files
// folders, the current directory and PATH all lie in a temporary folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "settings/config_fixture.h"

namespace fs = std::filesystem;

namespace {

void setEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

// The made-up installation; the hooks read it through this pointer.
struct Installation {
  std::string programFile;     // the program path the hook answers, "" none
  std::string documents;       // the Documents folder, "" empty answer
  int32_t documentsResult = 0;
  std::string programFiles;    // the Program Files folder
};
Installation* installation = nullptr;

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

const char* answerProgramFile() {
  return installation->programFile.empty() ? nullptr : installation->programFile.c_str();
}

struct ConfigPathTest : ConfigTest {
  Installation place;
  fs::path savedDir;
  std::string savedPath;
  bool hadPath = false;

  std::string programDir, documentsDir, programFilesDir, workDir, pathDir;

  void SetUp() override {
    ConfigTest::SetUp();
    programDir = dir.file("prog");
    documentsDir = dir.file("docs");
    programFilesDir = dir.file("Program Files");
    workDir = dir.file("work");
    pathDir = dir.file("bin");
    for (const std::string& folder : {programDir, documentsDir, programFilesDir, workDir, pathDir})
      fs::create_directories(folder);
    place.programFile = programDir + "/velm.exe";
    place.documents = documentsDir;
    place.programFiles = programFilesDir;
    installation = &place;
    specialFolderHook = answerSpecialFolder;
    ownExePathHook = answerProgramFile;

    savedDir = fs::current_path();
    fs::current_path(workDir);
    const char* path = getenv("PATH");
    hadPath = path != nullptr;
    if (path) savedPath = path;
    setEnvironment("PATH", pathDir);
  }

  void TearDown() override {
    fs::current_path(savedDir);
    setEnvironment("PATH", hadPath ? savedPath : "");
    installation = nullptr;
    specialFolderHook = nullptr;
    ConfigTest::TearDown();
  }

  // A configuration file in the folder; its path as the program would see it.
  std::string placeFile(const std::string& folder) {
    fs::create_directories(folder);
    std::string path = folder + "/velm-config.txt";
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
    if (fs::exists(a) && fs::exists(b)) return fs::equivalent(a, b, error);
    return toNative(answer) == toNative(expected);
  }
  static std::string toNative(std::string path) {
#ifndef _WIN32
    for (char& c : path)
      if (c == '\\') c = '/';
#endif
    return path;
  }

  std::string search(int32_t flags, bool* exists) {
    config->setConfigPath("");
    return config->getConfigPath(flags, exists);
  }
};

TEST_F(ConfigPathTest, AGivenPathIsKeptEvenWhenTheFileDoesNotExist) {
  std::string given = dir.file("elsewhere.txt");
  config->setConfigPath(given.c_str());
  placeFile(programDir);
  bool exists = true;
  EXPECT_EQ(std::string(config->getConfigPath(0, &exists)), given);
  EXPECT_FALSE(exists);
  dir.write("elsewhere.txt", "config-version 1\r\n");
  EXPECT_EQ(std::string(config->getConfigPath(0, &exists)), given);
  EXPECT_TRUE(exists);
  // A new search replaces it.
  EXPECT_TRUE(same(config->getConfigPath(CONFIG_PATH_SEARCH_AGAIN, &exists), joined(programDir)));
  EXPECT_TRUE(exists);
}

TEST_F(ConfigPathTest, TheCurrentDirectoryComesFirst) {
  placeFile(workDir);
  placeFile(pathDir);
  placeFile(programDir);
  bool exists = false;
  EXPECT_TRUE(same(search(0, &exists), joined(workDir)));
  EXPECT_TRUE(exists);
}

TEST_F(ConfigPathTest, AFolderOfThePathVariableComesBeforeTheProgramFolder) {
  placeFile(pathDir);
  placeFile(programDir);
  bool exists = false;
  EXPECT_TRUE(same(search(0, &exists), joined(pathDir)));
  EXPECT_TRUE(exists);
}

TEST_F(ConfigPathTest, AFileFoundThroughPathInsideProgramFilesIsIgnored) {
  std::string inside = programFilesDir + "/tools";
  placeFile(inside);
  setEnvironment("PATH", inside);
  placeFile(documentsDir);
  bool exists = false;
  EXPECT_TRUE(same(search(0, &exists), joined(documentsDir)));
  EXPECT_TRUE(exists);
}

TEST_F(ConfigPathTest, TheProgramFolderComesBeforeTheDocumentsFolder) {
  placeFile(programDir);
  placeFile(documentsDir);
  bool exists = false;
  EXPECT_TRUE(same(search(0, &exists), joined(programDir)));
  EXPECT_TRUE(exists);
}

TEST_F(ConfigPathTest, AProgramInsideProgramFilesDoesNotUseItsOwnFolder) {
  std::string installed = programFilesDir + "/velm";
  place.programFile = installed + "/velm.exe";
  placeFile(installed);
  bool exists = true;
  EXPECT_TRUE(same(search(0, &exists), joined(documentsDir)));
  EXPECT_FALSE(exists);
}

TEST_F(ConfigPathTest, TheProgramFilesFolderIsComparedWithoutCase) {
  std::string installed = programFilesDir + "/velm";
  std::string upper = programFilesDir;
  for (char& c : upper) c = (char)toupper((unsigned char)c);
  place.programFiles = upper;
  place.programFile = installed + "/velm.exe";
  placeFile(installed);
  bool exists = true;
  EXPECT_TRUE(same(search(0, &exists), joined(documentsDir)));
  EXPECT_FALSE(exists);
}

TEST_F(ConfigPathTest, TheOwnFolderInsideDocumentsComesBeforeDocumentsItself) {
  placeFile(documentsDir + "/VelmoraView");
  placeFile(documentsDir);
  bool exists = false;
  EXPECT_TRUE(same(search(0, &exists), documentsDir + "\\VelmoraView\\velm-config.txt"));
  EXPECT_TRUE(exists);
  fs::remove(documentsDir + "/VelmoraView/velm-config.txt");
  EXPECT_TRUE(same(search(0, &exists), joined(documentsDir)));
  EXPECT_TRUE(exists);
}

struct SuggestionCase {
  const char* name;
  bool searchAgain;
  bool programInProgramFiles;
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
    clearMessageLog();
    bool exists = true;
    std::string answer = search(c.searchAgain ? CONFIG_PATH_SEARCH_AGAIN : 0, &exists);
    EXPECT_FALSE(exists);
    std::string expected = std::string(c.expected) == "prog"   ? joined(programDir)
                           : std::string(c.expected) == "docs" ? joined(documentsDir)
                                                               : std::string("velm-config.txt");
    EXPECT_TRUE(same(answer, expected)) << answer;
    EXPECT_TRUE(same(config->configPath, expected));
    if (c.noDocuments) {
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

  placeFile(programDir + "/Data");
  clearMessageLog();
  EXPECT_TRUE(same(search(0, &exists), data + "\\velm-config.txt"));
  EXPECT_TRUE(exists);
  EXPECT_FALSE(logHas("created config data dir"));
}

TEST_F(ConfigPathTest, APortableDataFolderThatCannotBeMadeFallsBackToTheSearch) {
  portableMode = 1;
  place.programFile = dir.file("missing") + "/deeper/velm.exe";   // its folder does not exist
  placeFile(workDir);
  bool exists = false;
  EXPECT_TRUE(same(search(0, &exists), joined(workDir)));
  EXPECT_TRUE(exists);
  EXPECT_TRUE(logHas("cannot create Data dir for portable executable:"));
}

TEST_F(ConfigPathTest, WithoutAnyFileTheDefaultTextIsInForceAtTheSuggestedPath) {
  bool exists = true;
  config->setConfigPath("");
  EXPECT_EQ(config->load(true), CONFIG_LOADED);
  EXPECT_EQ(config->configVersion, 154);
  EXPECT_TRUE(same(config->configPath, joined(programDir)));
  EXPECT_TRUE(same(config->getConfigPath(0, &exists), joined(programDir)));
  EXPECT_FALSE(exists);
  EXPECT_EQ(vlConfig.getInt(152), 1);
}

TEST_F(ConfigPathTest, TheFoundFileIsTheOneThatLoads) {
  std::string path = placeFile(documentsDir);
  FILE* file = fopen(path.c_str(), "ab");
  fputs("autoreload yes\r\n", file);
  fclose(file);
  config->setConfigPath("");
  EXPECT_EQ(config->load(false), CONFIG_LOADED);
  EXPECT_EQ(vlConfig.getInt(145), 1);
}

TEST_F(ConfigPathTest, TheOptionTableAsksTheLinkedConfigurationForItsPath) {
  placeFile(programDir);
  config->setConfigPath("");
  const char* path = nullptr;
  EXPECT_EQ(vlConfig.fillConfigPathRow(nullptr, 108, &path), 0);
  EXPECT_TRUE(same(path, joined(programDir)));
  EXPECT_STREQ(optionRows[109 - OPTION_FIRST_ID].text, "edit");
}

}  // namespace
