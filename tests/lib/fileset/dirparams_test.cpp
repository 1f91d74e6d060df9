// The "-dir ... -file ..." grammar: parameter texts in long and short form,
// layers, masks, quoted names, comments, parameter files and every message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/fileset/selection_fixture.h"
#include "lib/paths.h"
#include "lib/result.h"

namespace {

// The cases use relative names, and the outcome depends on what exists on disk: in short form
// somedir becomes a root while a.txt becomes an explicit file.
class ParameterGrammar : public SelectionTest {
 protected:
  WorkingFolder work;
  void SetUp() override {
    // The base class has to set up first; an override that leaves this call out would skip its
    // preparation.
    SelectionTest::SetUp();
    for (const char* name : {"a", "b", "somedir", "dir with blanks"}) work.makeDir(name);
    work.write("a.txt", "x");
    work.write("b.txt", "y");
    // Carries a comment line and a trailing comment, so that the cases reading it also test that
    // comments are skipped in files.
    work.write("list.txt", "# a parameter file\n-dir a   ; roots\n-file .txt\n");
    // Names itself, so that reading it has to run into the nesting limit instead of going on
    // without end.
    work.write("self.txt", "-from=self.txt\n");
  }
};

struct GrammarCase {
  const char* text;
  // With 1 an empty text selects nothing. With 3 a text that names nothing is completed to the
  // current directory and all files, as the empty text and a lone -nosub show; explicit file names
  // as in the a.txt b.txt case are left as they are.
  int flags;
  int32_t result;
  // Layers are separated by a bar, each with its roots, directory masks and file masks; explicit
  // file names follow at the end. For an error it shows what had been accepted up to that point,
  // not an empty selection.
  const char* selection;   // describeSelection() afterwards
  // Each message is its kind, a colon and its text, joined by bars in the order of reporting. Kind
  // 1 is an error and kind 3 a hint that follows it.
  const char* messages;    // joinMessages() afterwards
};

const GrammarCase grammarCases[] = {
    // Long form and layers.
    {"-dir a b -file .txt", 1, 0, "roots=a,b dirs= files=.txt\\", ""},
    {"-dir a -file .c -dir b -file .h", 1, 0, "roots=a dirs= files=.c\\ | roots=b dirs= files=.h\\", ""},
    {"-dir a -dir b -file .h", 1, 0, "roots=a dirs= files=* | roots=b dirs= files=.h\\", ""},
    {"-file .txt -dir a", 1, 0, "roots=a dirs= files=.txt\\", ""},
    {"-file .txt -dir a -file .c -dir b", 1, 0, "roots=a dirs= files=.txt\\ | roots=b dirs= files=.c\\", ""},
    {"-dir a", 1, 0, "roots=a dirs= files=*", ""},
    {"-dir a -file -all", 1, 0, "roots=a dirs= files=*", ""},
    {"-dir a -file !.bak", 1, 0, "roots=a dirs= files=*,!.bak\\", ""},
    {"-dir a -file .c !x.c", 1, 0, "roots=a dirs= files=.c\\,!x.c", ""},
    // Directory masks.
    {"-dir a !tmp +src *old*", 1, 0, "roots=a dirs=!tmp,+src,*old* files=*", ""},
    {"-dir *.bak", 1, 0, "roots=. dirs=*.bak\\ files=*", ""},
    {"-dir +src", 1, 0, "roots=. dirs=+src files=*", ""},
    {"-dir a !.svn", 1, 0, "roots=a dirs=!.svn\\ files=*", ""},
    {"-dir a -sub src lib", 1, 0, "roots=a dirs=src,lib files=*", ""},
    {"-dir a -subdir src -dir b", 1, 0, "roots=a dirs=src files=* | roots=b dirs= files=*", ""},
    // Short form.
    {"somedir .txt .h", 1, 0, "roots=somedir dirs= files=.txt\\,.h\\", ""},
    {"somedir", 1, 0, "roots=somedir dirs= files=*", ""},
    {"somedir -all", 1, 0, "roots=somedir dirs= files=*", ""},
    {"somedir -nosub .txt", 1, 0, "roots=somedir dirs= files=.txt\\", ""},
    {"a.txt b.txt", 3, 0, "roots= dirs= files= explicit=a.txt,b.txt", ""},
    {"a.txt -nosub b.txt", 3, 0, "roots= dirs= files= explicit=a.txt,b.txt", ""},
    // Quoted names and comments.
    {"\"dir with blanks\" .txt", 1, 0, "roots=dir with blanks dirs= files=.txt\\", ""},
    {"-dir \"dir with blanks\" -file .txt", 1, 0, "roots=dir with blanks dirs= files=.txt\\", ""},
    {"-dir x\"y -file .txt", 1, 0, "roots=x\"y dirs= files=.txt\\", ""},
    {"-dir a \"\" -file .txt", 1, 0, "roots=a dirs= files=.txt\\", ""},
    {"# -dir b\n-dir a -file .txt", 1, 0, "roots=a dirs= files=.txt\\", ""},
    {"-dir a ; b c\n -file .txt #.c", 1, 0, "roots=a dirs= files=.txt\\", ""},
    {"-dir a#b", 1, 0, "roots=a#b dirs= files=*", ""},
    {"\t-dir\r\na\t-file\t.txt\r\n", 1, 0, "roots=a dirs= files=.txt\\", ""},
    // Loose names after -any.
    {"-any a.txt a", 1, 0, "roots=a dirs= files=* explicit=a.txt", ""},
    // Parameter files.
    {"-from=list.txt ignored", 1, 0, "roots=a dirs= files=.txt\\", ""},
    {"-nosub -from=list.txt", 1, 0, "roots=a dirs= files=.txt\\", ""},
    {"-fileset list.txt", 1, 0, "roots=a dirs= files=.txt\\", ""},
    {"-view list.txt", 1, 0, "roots=a dirs= files=.txt\\", ""},
    // Nothing, or options only.
    {"", 1, 0, "", ""},
    {"", 3, 0, "roots=. dirs= files=*", ""},
    {"-nosub", 3, 0, "roots=. dirs= files=*", ""},
    // Errors of the long form.
    {"-dir", 1, 9, "roots= dirs= files=*",
     "1:please supply some directory names after option -dir.|1:wrong -dir and -file sequence (0)|3:specify -dir ... "
     "before -file"},
    {"-dir a -pat", 1, 9, "roots=a dirs= files=*", "1:please supply some pattern words after option -pat."},
    {"-dir a -file", 1, 9, "roots=a dirs= files=*",
     "1:please supply some file extensions after option -file."},
    {"-dir a -addbin", 1, 9, "roots=a dirs= files=*",
     "1:please supply a list of file extensions after -addbin or -include-binary-files."},
    {"-dir a -include-binary-files", 1, 9, "roots=a dirs= files=*",
     "1:please supply a list of file extensions after -addbin or -include-binary-files."},
    {"-sub x", 1, 9, "roots= dirs= files=", "1:-sub[dir] is allowed only after -dir"},
    {"-dir a -all", 1, 9, "roots=a dirs= files=", "1:wrong context for -all. use within -file."},
    {"-dir a -bogus", 1, 9, "roots=a dirs= files=",
     "1:unknown dir or file parameter: -bogus|3:try to specify -bogus before -dir ... -file"},
    {"-dir a -from=list.txt", 1, 9, "roots=a dirs= files=",
     "1:unknown dir or file parameter: -from=list.txt|3:try to specify -from=list.txt before -dir ... -file"},
    {"-dir a -file !.bak .txt", 1, 9, "roots=a dirs= files=*,!.bak\\",
     "1:wrong sequence: negative file pattern already given, specify \".txt\" before this."},
    {"-dir a -file -all -all", 1, 9, "roots=a dirs= files=*", "1:-all or * supplied multiple times."},
    {"-file .txt", 1, 9, "roots= dirs= files=.txt\\",
     "1:wrong -dir and -file sequence (0)|3:specify -dir ... before -file"},
    {"-dir a -file .c -file .h", 1, 0, "roots=a dirs= files=.c\\,.h\\", ""},
    {"-dir a -since", 1, 9, "roots=a dirs= files=", "1:missing parameter after -since"},
    {"-sincedir somedir", 1, 9, "", "1:-sincedir/add/diff requires two directories."},
    // Errors of the short form.
    {"somedir -file .txt", 1, 9, "roots=somedir dirs= files=",
     "1:mixing of short and long syntax not allowed. you may try -dir somedir -file ..."},
    {"somedir -dir x", 1, 9, "roots=somedir dirs= files=",
     "1:mixing of short and long syntax not allowed. you may try -dir somedir ..."},
    {"somedir -bogus", 1, 9, "roots=somedir dirs= files=",
     "1:unexpected option in short filename list: -bogus|3:try specifying -bogus directly after "},
    {"somedir !.bak .txt", 1, 9, "roots=somedir dirs= files=*,!.bak\\",
     "1:wrong sequence: negative file pattern already given, specify \".txt\" before this."},
    {"a.txt -bogus", 1, 9, "roots= dirs= files= explicit=a.txt", "1:wrong context or unknown option: -bogus"},
    // Errors of parameter files.
    {"-fileset", 1, 9, "", "1:missing filename after -fileset"},
    {"-view", 1, 9, "", "1:missing filename after -view"},
    {"-from=self.txt", 1, 9, "",
     "1:parameter files nested too deeply (more than 16): self.txt"},
    // Chain tokens end the parameters.
    {"-dir a +filt", 1, 0, "roots=a dirs= files=*", ""},
    {"-dir a +then", 1, 9, "roots=a dirs= files=", "1:missing +command after +then"},
    {"-dir a +files bogus", 1, 9, "roots=a dirs= files=", "1:unknown chain command: bogus"},
    {"somedir .txt +filt .c", 1, 0, "roots=somedir dirs= files=.txt\\", ""},
};

TEST_F(ParameterGrammar, TextsGiveTheirFileSetsAndMessages) {
  for (const GrammarCase& c : grammarCases) {
    SCOPED_TRACE(c.text);
    // Each text needs a clean start, because the options and chain flags set by one case would
    // otherwise act on the next.
    resetSelectionState();
    LibraryMessages captured;
    EXPECT_EQ(processFlatDirParms(nullptr, c.text, c.flags), c.result);
    EXPECT_EQ(describeSelection(), c.selection);
    EXPECT_EQ(joinMessages(captured), c.messages);
  }
}

TEST_F(ParameterGrammar, PositiveDirMaskIsFlaggedAndAnImpliedRootRemembered) {
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir a !tmp +src", 1), 0);
  EXPECT_EQ(dirParams.positiveDirMaskGiven, 1);
  // A root was named here, so none is implied. In -dir +src there is just a mask, so the current
  // directory becomes the root and that is remembered. The mask *old* has no plus sign and sets
  // neither flag.
  EXPECT_EQ(rootImpliedByPlusMask, 0);
  resetSelectionState();
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir +src", 1), 0);
  EXPECT_EQ(dirParams.positiveDirMaskGiven, 1);
  EXPECT_EQ(rootImpliedByPlusMask, 1);
  resetSelectionState();
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir *old*", 1), 0);
  EXPECT_EQ(dirParams.positiveDirMaskGiven, 0);
  EXPECT_EQ(rootImpliedByPlusMask, 0);
  // A new text clears the flags of the previous one.
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir a", 1), 0);
  EXPECT_EQ(dirParams.positiveDirMaskGiven, 0);
}

TEST_F(ParameterGrammar, AnyExemptsTheFirstLayerFromTheSequenceCheck) {
  LibraryMessages captured;
  // On its own -file .txt fails because no -dir follows. With -any the same layer may stay without
  // roots, and a.txt is taken as an explicit file.
  EXPECT_EQ(processFlatDirParms(nullptr, "-file .txt -any a.txt", 1), 0);
  EXPECT_EQ(dirParams.anyGiven, 1);
  EXPECT_EQ(describeSelection(), "roots= dirs= files=.txt\\ explicit=a.txt");
  EXPECT_EQ(captured.count(), 0u);
}

TEST_F(ParameterGrammar, EndDirStopsTheListAndTellsWhereTheCallerGoesOn) {
  char* arguments[] = {(char*)"-dir", (char*)"a", (char*)"-enddir", (char*)"more", nullptr};
  int32_t next = -1;
  bool anySelected = false;
  EXPECT_EQ(processDirFileParams("list", 4, arguments, 0, 1, &next, &anySelected), 0);
  // Index 3 is the word behind -enddir: the end marker is used up and more is left to the caller.
  EXPECT_EQ(next, 3);
  EXPECT_TRUE(anySelected);
  EXPECT_EQ(describeSelection(), "roots=a dirs= files=*");
}

TEST_F(ParameterGrammar, ChainTokenEndsTheListAtItsIndexAndSetsTheCollectFlag) {
  char* arguments[] = {(char*)"-dir", (char*)"a", (char*)"+filt", (char*)"word", nullptr};
  int32_t next = -1;
  EXPECT_EQ(processDirFileParams("", 4, arguments, 0, 1, &next, nullptr), 0);
  // The index is that of +filt itself, not of the word behind it as with -enddir, so the caller
  // still sees which command comes next.
  EXPECT_EQ(next, 2);
  EXPECT_EQ(commandChain.collectText, 1);
  EXPECT_EQ(commandChain.collectFiles, 0);
}

TEST_F(ParameterGrammar, PlusWordThatNamesNoCommandIsAMaskEvenUnderNoChain) {
  globalOptions.noChain = 1;
  EXPECT_EQ(processFlatDirParms(nullptr, "-dir a +filt", 1), 0);
  // With recognition off +filt is no chain token and falls through to the directory masks, where a
  // plus sign marks a positive mask.
  EXPECT_EQ(describeSelection(), "roots=a dirs=+filt files=*");
}

TEST_F(ParameterGrammar, NothingSelectedIsReportedThroughTheOutFlag) {
  char* arguments[] = {(char*)"-nosub", nullptr};
  // Set to true so that clearing it can be seen. The call itself succeeds, so a caller that needs
  // a selection must look at this flag and not just at the result.
  bool anySelected = true;
  EXPECT_EQ(processDirFileParams("", 1, arguments, 0, 1, nullptr, &anySelected), 0);
  EXPECT_FALSE(anySelected);
}

TEST_F(ParameterGrammar, CopyAndZipGiveTheRootsSoFarTheirCommand) {
  // A command goes to the roots before it that have none yet: a gets copy, then b gets zip, and a
  // keeps its copy.
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir a -copy b -zip", 1), 0);
  fileSet.selectRoot(0);
  EXPECT_EQ(fileSet.getRootCommand(), ROOT_COMMAND_COPY);
  fileSet.selectRoot(1);
  EXPECT_EQ(fileSet.getRootCommand(), ROOT_COMMAND_ZIP);
  // Behind a root -zip is the command of that root and must not switch on the reading of archives.
  // Before -dir, as in the next test, it does the opposite.
  EXPECT_EQ(globalOptions.readArchives, 0);
}

TEST_F(ParameterGrammar, ZipAmongTheLeadingOptionsReadsArchives) {
  ASSERT_EQ(processFlatDirParms(nullptr, "-zip -dir a", 1), 0);
  EXPECT_EQ(globalOptions.readArchives, 1);
  fileSet.selectRoot(0);
  EXPECT_EQ(fileSet.getRootCommand(), ROOT_COMMAND_NONE);
}

TEST_F(ParameterGrammar, RestrictedGrammarRefusesCopyAndOptionsButYes) {
  LibraryMessages captured;
  // The restriction is a further bit in the flags and leaves the meaning of the 1 unchanged.
  EXPECT_EQ(processFlatDirParms(nullptr, "-dir a -copy", 1 | DIRPARAMS_RESTRICTED), RESULT_REPORTED);
  EXPECT_TRUE(captured.hasError("unknown dir or file parameter: -copy"));
  resetSelectionState();
  EXPECT_EQ(processFlatDirParms(nullptr, "-dir a -nosub", 1 | DIRPARAMS_RESTRICTED), RESULT_REPORTED);
  // The refused option must not have taken effect before the error: subdirectories are still
  // included.
  EXPECT_EQ(globalOptions.includeSubdirs, 1);
  resetSelectionState();
  EXPECT_EQ(processFlatDirParms(nullptr, "-dir a -yes", 1 | DIRPARAMS_RESTRICTED), 0);
  EXPECT_EQ(globalOptions.yes, 1);
}

TEST_F(ParameterGrammar, FreezeCommandTakesNoFileMasks) {
  char* arguments[] = {(char*)"-dir", (char*)"a", (char*)"-file", (char*)".txt", nullptr};
  LibraryMessages captured;
  // The refusal depends on the command name handed in; the same words without such a command are
  // valid, as the table of cases shows.
  EXPECT_EQ(processDirFileParams("freezeto=x", 4, arguments, 0, 1, nullptr, nullptr), RESULT_REPORTED);
  EXPECT_TRUE(captured.hasError("no -file masks supported with freezeto command."));
}

TEST_F(ParameterGrammar, OptionsBetweenTheListsApply) {
  // -nosub stands between the two lists and -hid behind the file masks. Both act as options and do
  // not end up as a root or a mask.
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir a -nosub -file .txt -hid", 1), 0);
  EXPECT_EQ(globalOptions.includeSubdirs, 0);
  EXPECT_EQ(globalOptions.includeHidden, 1);
  EXPECT_EQ(describeSelection(), "roots=a dirs= files=.txt\\");
}

TEST_F(ParameterGrammar, PatternWordsAndBinaryExtensionsAreCollected) {
  // A backslash lets a pattern word begin with a character that otherwise marks an option or a
  // chain token. In the text itself \-x gives -x and \\z gives \z; the literal doubles each
  // backslash once more.
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir a -pat \\-x \\+y \\\\z word -addbin .pdf", 1), 0);
  ASSERT_EQ(patternWords.getRowSize(0), 4);
  EXPECT_STREQ(patternWords.getStringAt(0, 0), "-x");
  EXPECT_STREQ(patternWords.getStringAt(0, 1), "+y");
  EXPECT_STREQ(patternWords.getStringAt(0, 2), "\\z");
  EXPECT_STREQ(patternWords.getStringAt(0, 3), "word");
  ASSERT_EQ(addBinExtensions.getRowSize(0), 1);
  EXPECT_STREQ(addBinExtensions.getStringAt(0, 0), ".pdf");
  // The next text starts without the words of this one.
  LibraryMessages captured;
  EXPECT_EQ(processFlatDirParms(nullptr, "-dir a -pat", 1), RESULT_REPORTED);
  EXPECT_TRUE(captured.hasError("please supply some pattern words after option -pat."));
}

TEST_F(ParameterGrammar, ChangedExclusionCharacterMarksExclusions) {
  // After -upat the colon marks exclusions in place of the exclamation mark. It comes first
  // because the masks behind it are read with the changed character; :.bak then gets its * in
  // front like any exclusion.
  ASSERT_EQ(processFlatDirParms(nullptr, "-upat -dir a :tmp -file :.bak", 1), 0);
  EXPECT_EQ(describeSelection(), "roots=a dirs=:tmp files=*,:.bak\\");
}

TEST_F(ParameterGrammar, TokensAreUnquotedAndKeptInOrder) {
  // The first argument is put in front of the text as a token of its own, which makes five in all.
  // Quotes are removed, and a quoted name with blanks stays one token.
  ASSERT_EQ(processFlatDirParms("-dir", "\"dir with blanks\" \"b\" -file \".txt\"", 1), 0);
  ASSERT_EQ(dirParams.paramCount, 5);
  std::vector<std::string> tokens(dirParams.paramArgv, dirParams.paramArgv + dirParams.paramCount);
  EXPECT_EQ(tokens, (std::vector<std::string>{"-dir", "dir with blanks", "b", "-file", ".txt"}));
  // The token array ends with a null, as an argv does, so code that runs up to the null works as
  // well.
  EXPECT_EQ(dirParams.paramArgv[dirParams.paramCount], nullptr);
  EXPECT_EQ(describeSelection(), "roots=dir with blanks,b dirs= files=.txt\\");
}

TEST_F(ParameterGrammar, TooLongTextIsRefusedNotCut) {
  // The fixed part has 13 characters, so this text is 13 over the limit. The message gives its
  // full length.
  std::string text = "-dir a -file " + std::string(PARAM_TEXT_LIMIT, 'x');
  LibraryMessages captured;
  EXPECT_EQ(processFlatDirParms(nullptr, text.c_str(), 1), RESULT_REPORTED);
  EXPECT_EQ(captured.only(), "parameter text too long: " + std::to_string(text.size()) +
                                 " characters, at most 4096 are allowed.");
  // No root a was added, so the length is checked before any word takes effect.
  EXPECT_EQ(fileSet.getRootCount(), 0);
  // A text of exactly the limit is read.
  std::string fits = "-dir a -file ." + std::string(PARAM_TEXT_LIMIT - 14, 'x');
  ASSERT_EQ(fits.size(), (size_t)PARAM_TEXT_LIMIT);
  EXPECT_EQ(processFlatDirParms(nullptr, fits.c_str(), 1), 0);
}

TEST_F(ParameterGrammar, MissingParameterFileFails) {
  LibraryMessages captured;
  EXPECT_EQ(processFlatDirParms(nullptr, "-from=missing.txt", 1), RESULT_REPORTED);
  // More than one message is allowed here; what counts is that the first is an error.
  EXPECT_GE(captured.count(), 1u);
  EXPECT_EQ(captured.messages[0].kind, 1);
}

TEST_F(ParameterGrammar, ParameterFileWithoutLineEndAndWithQuotes) {
  // The file ends directly after .txt, so the last word has to be taken at the end of the file and
  // not just at a line feed.
  work.write("quoted.txt", "-dir \"dir with blanks\" -file .txt");
  ASSERT_EQ(processFlatDirParms(nullptr, "-from=quoted.txt", 1), 0);
  EXPECT_EQ(describeSelection(), "roots=dir with blanks dirs= files=.txt\\");
}

TEST_F(ParameterGrammar, ParameterFileMayNameAnotherOne) {
  // The file holds nothing but a reference to list.txt, so the selection has to come from two
  // levels down. Such nesting is allowed up to the limit that self.txt runs into.
  work.write("outer.txt", "-fileset list.txt\n");
  ASSERT_EQ(processFlatDirParms(nullptr, "-from=outer.txt", 1), 0);
  EXPECT_EQ(describeSelection(), "roots=a dirs= files=.txt\\");
}

// Absolute library paths of the working folder: on POSIX a '\' path from
// the file-system root, on Windows the drive path itself.
std::string absoluteLibraryPath(const TempDir& dir, const std::string& name) {
  std::string path = libraryPath(dir, name);
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

TEST_F(ParameterGrammar, AllAbsoluteNamesGiveRootsAndFiles) {
  std::string dirPath = absoluteLibraryPath(work.dir, "a");
  std::string filePath = absoluteLibraryPath(work.dir, "b.txt");
  // The rest depends on the path being recognised as absolute, so the test stops here if it is
  // not.
  ASSERT_TRUE(isAbsolutePath(dirPath.c_str())) << dirPath;
  std::string text = dirPath + " " + filePath;
  ASSERT_EQ(processFlatDirParms(nullptr, text.c_str(), 1), 0);
  EXPECT_EQ(dirParams.allTokensAbsolute, 1);
  // No keyword is needed: the existing directory becomes a root and the existing file an explicit
  // name.
  EXPECT_EQ(describeSelection(), "roots=" + dirPath + " dirs= files=* explicit=" + filePath);
}

TEST_F(ParameterGrammar, LeadingTokenDoesNotCountAsAbsolute) {
  std::string dirPath = absoluteLibraryPath(work.dir, "a");
  ASSERT_EQ(processFlatDirParms("-dir", dirPath.c_str(), 1), 0);
  // The path is absolute, but the -dir put in front is a token too and is not, so the flag stays
  // 0.
  EXPECT_EQ(dirParams.allTokensAbsolute, 0);
  EXPECT_EQ(describeSelection(), "roots=" + dirPath + " dirs= files=*");
}

TEST_F(ParameterGrammar, FileNameListSwitchesOffTheRootCompletion) {
  work.write("names.txt", "a.txt\nb.txt\n");
  // The flags ask for the completion to the current directory, yet no root appears: the listed
  // names are the whole selection and no layer is made.
  ASSERT_EQ(processFlatDirParms(nullptr, "-flist names.txt", 3), 0);
  EXPECT_EQ(describeSelection(), "explicit=a.txt,b.txt");
  EXPECT_EQ(getExplicitFileCount(), 2);
}

TEST_F(ParameterGrammar, ResetFileSelectionEmptiesTheSelection) {
  ASSERT_EQ(processFlatDirParms(nullptr, "-any a.txt a", 1), 0);
  // These two values are set by hand, since the text does not set them, to show that the reset
  // reaches beyond the roots and names. A current layer of -1 afterwards means that there is none.
  namesFromStdin = 1;
  commandChain.useFiles = 1;
  resetFileSelection();
  EXPECT_EQ(fileSet.getRootCount(), 0);
  EXPECT_EQ(fileSet.currentLayer, -1);
  EXPECT_EQ(getExplicitFileCount(), 0);
  EXPECT_EQ(namesFromStdin, 0);
  EXPECT_EQ(commandChain.useFiles, 0);
}

TEST_F(ParameterGrammar, KeywordAndWildcardTests) {
  // -from= is recognised by its beginning, with or without a name behind it, and needs its equals
  // sign. The other keywords must match exactly, so -dirx and -files are refused.
  for (const char* keyword : {"-dir", "-file", "-fileset", "-view", "-from=", "-from=x.txt"})
    EXPECT_TRUE(isDirFileKeyword(keyword)) << keyword;
  for (const char* other : {"-dirx", "-files", "-from", "dir", "-all"}) EXPECT_FALSE(isDirFileKeyword(other)) << other;
  EXPECT_EQ(hasWildcard("a*"), 1);
  EXPECT_EQ(hasWildcard("a?b"), 1);
  EXPECT_EQ(hasWildcard("abc"), 0);
}

}  // namespace
