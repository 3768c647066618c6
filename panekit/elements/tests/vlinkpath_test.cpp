// The linked-file field's path rules: forms of stored paths, where their files lie,
// the stored form of a chosen or dropped file, new file names and Notepad's command line.
#include "vlinkpath.h"

#include <gtest/gtest.h>

#include <string>

#include "packrun.h"
#include "platform.h"

namespace {

// One folder ends in a backslash and the other doesn't, so the tests below cover both ways a
// setting may be written.
constexpr char kLink[] = "C:\\KD\\LINK\\";
constexpr char kPictures[] = "C:\\KD\\PICT";

struct FormCase {
  const char* path;
  VLinkForm form;
};

// The order of the checks matters where two forms fit: "*.*" has a star for a name but also an
// open type, and counts as any type. A colon alone makes "C:REPORT.DOC" a path. Device names such
// as CON pass as bare names here, since only the shape is judged; LocateLinkPath turns them away.
TEST(VLinkPath, StoredPathsTakeTheFirstFormThatFits) {
  const FormCase cases[] = {
      {"", VLinkForm::kEmpty},
      {"*.doc", VLinkForm::kPattern},
      {"*.DOC", VLinkForm::kPattern},
      {"*", VLinkForm::kPattern},
      {"C:\\TEMPL\\*.xls", VLinkForm::kPattern},
      {"*.*", VLinkForm::kAnyType},
      {"REPORT.*", VLinkForm::kAnyType},
      {"C:\\A\\B.*", VLinkForm::kAnyType},
      {"REPORT.DOC", VLinkForm::kBareName},
      {"NO EXTENSION", VLinkForm::kBareName},
      {"CON", VLinkForm::kBareName},
      {"C:REPORT.DOC", VLinkForm::kPath},
      {"C:\\KD\\LINK\\REPORT.DOC", VLinkForm::kPath},
      {"..\\REPORT.DOC", VLinkForm::kPath},
      {"\\\\HOST\\SHARE\\A.TXT", VLinkForm::kPath},
      {"a/b.txt", VLinkForm::kPath},
      {"C:\\DIR.WITH.DOTS\\FILE", VLinkForm::kPath},
  };
  for (const FormCase& c : cases) EXPECT_EQ(ClassifyLinkPath(c.path), c.form) << c.path;
}

// Dots in folder names don't count, so "C:\DIR.WITH.DOTS\FILE" has no extension. The extension
// keeps its dot, and a drive colon ends the folder part just as a backslash does.
TEST(VLinkPath, TheNameSplitTakesTheLastComponentAndItsLastDot) {
  VLinkName a = SplitLinkName("C:\\DIR.WITH.DOTS\\FILE");
  EXPECT_EQ(a.name, "FILE");
  EXPECT_EQ(a.ext, "");
  VLinkName b = SplitLinkName("C:\\A\\ARCHIVE.TAR.GZ");
  EXPECT_EQ(b.name, "ARCHIVE.TAR");
  EXPECT_EQ(b.ext, ".GZ");
  VLinkName c = SplitLinkName("C:*.doc");
  EXPECT_EQ(c.name, "*");
  EXPECT_EQ(c.ext, ".doc");
}

// A new file needs a type that is either free, as with an empty path, or fixed by the pattern.
// "*.*" and "X.*" give neither, and "A.DOC" already names a file.
TEST(VLinkPath, MenusAndCreateNewFollowTheForm) {
  for (const char* none : {"", "*.doc", "*.*", "X.*"}) EXPECT_FALSE(LinkNamesFile(ClassifyLinkPath(none))) << none;
  for (const char* file : {"A.DOC", "C:\\A.DOC"}) EXPECT_TRUE(LinkNamesFile(ClassifyLinkPath(file))) << file;
  EXPECT_TRUE(LinkMayCreateNew(""));
  EXPECT_TRUE(LinkMayCreateNew("*.doc"));
  EXPECT_FALSE(LinkMayCreateNew("*.*"));
  EXPECT_FALSE(LinkMayCreateNew("X.*"));
  EXPECT_FALSE(LinkMayCreateNew("A.DOC"));
}

// The separator is added only when the folder lacks one. Paths with a folder of their own and
// patterns come back unchanged.
TEST(VLinkPath, ABareNameLiesInThePicturesFolder) {
  EXPECT_EQ(LinkFullPath("LOGO.BMP", kPictures), "C:\\KD\\PICT\\LOGO.BMP");
  EXPECT_EQ(LinkFullPath("LOGO.BMP", "C:\\KD\\PICT\\"), "C:\\KD\\PICT\\LOGO.BMP");
  EXPECT_EQ(LinkFullPath("D:\\OTHER\\LOGO.BMP", kPictures), "D:\\OTHER\\LOGO.BMP");
  EXPECT_EQ(LinkFullPath("*.doc", kPictures), "*.doc");
}

// The reverse of LinkFullPath: a name may be shortened only if joining it to the pictures folder
// gives the same file again. The path is resolved before the comparison, so "LINK\..\PICT" counts
// as PICT, and case and slash direction don't matter.
TEST(VLinkPath, OnlyAFileDirectlyInThePicturesFolderIsStoredBare) {
  EXPECT_EQ(LinkStoredPath("C:\\KD\\PICT\\LOGO.BMP", kPictures), "LOGO.BMP");
  EXPECT_EQ(LinkStoredPath("c:/kd/pict/logo.bmp", kPictures), "logo.bmp");
  EXPECT_EQ(LinkStoredPath("C:\\KD\\LINK\\..\\PICT\\LOGO.BMP", kPictures), "LOGO.BMP");
  // A subfolder would be lost in a bare name; a neighbour folder only shares the prefix.
  EXPECT_EQ(LinkStoredPath("C:\\KD\\PICT\\SUB\\LOGO.BMP", kPictures), "C:\\KD\\PICT\\SUB\\LOGO.BMP");
  EXPECT_EQ(LinkStoredPath("C:\\KD\\PICTURES\\LOGO.BMP", kPictures), "C:\\KD\\PICTURES\\LOGO.BMP");
  // The folder's text also occurs here, but not at the start, so it must not match.
  EXPECT_EQ(LinkStoredPath("X:\\C:\\KD\\PICT\\LOGO.BMP", kPictures), "X:\\C:\\KD\\PICT\\LOGO.BMP");
  EXPECT_EQ(LinkStoredPath("C:\\KD\\PICT\\NUL", kPictures), "C:\\KD\\PICT\\NUL");
  EXPECT_EQ(LinkStoredPath("C:\\KD\\PICT\\LOGO.BMP", ""), "C:\\KD\\PICT\\LOGO.BMP");
}

struct PlaceCase {
  const char* path;
  VLinkPlace place;
};

// The ".." parts are worked out first: "C:\KD\LINK\..\SECRET.TXT" becomes "C:\KD\SECRET.TXT" and
// is outside, while "LINK\SUB\..\A.DOC" stays inside. The folder itself, a neighbour such as
// LINKED, device names even with an extension, and names with forbidden characters all count as
// outside.
TEST(VLinkPath, APathLiesInsideOnlyWhenItsResolvedFormDoes) {
  const PlaceCase cases[] = {
      {"C:\\KD\\LINK\\A.DOC", VLinkPlace::kLinkFolder},
      {"c:/kd/link/uni3/a.doc", VLinkPlace::kLinkFolder},
      {"C:\\KD\\LINK\\SUB\\..\\A.DOC", VLinkPlace::kLinkFolder},
      {"C:\\KD\\LINK\\..\\SECRET.TXT", VLinkPlace::kOutside},
      {"C:\\KD\\LINK\\..\\..\\WINDOWS\\WIN.INI", VLinkPlace::kOutside},
      {"C:\\KD\\LINKED\\A.DOC", VLinkPlace::kOutside},
      {"D:\\KD\\LINK\\A.DOC", VLinkPlace::kOutside},
      {"C:\\KD\\LINK", VLinkPlace::kOutside},
      {"C:\\KD\\LINK\\CON", VLinkPlace::kOutside},
      {"C:\\KD\\LINK\\LPT1.TXT", VLinkPlace::kOutside},
      {"C:\\KD\\LINK\\A\"B.DOC", VLinkPlace::kOutside},
      {"C:\\KD\\PICT\\LOGO.BMP", VLinkPlace::kPictures},
      {"LOGO.BMP", VLinkPlace::kPictures},
      {"MY LOGO .BMP", VLinkPlace::kPictures},
      {"CON", VLinkPlace::kOutside},
      {"A?.BMP", VLinkPlace::kOutside},
      {"\\\\HOST\\SHARE\\A.DOC", VLinkPlace::kOutside},
      {"*.doc", VLinkPlace::kOutside},
      {"", VLinkPlace::kOutside},
  };
  for (const PlaceCase& c : cases) EXPECT_EQ(LocateLinkPath(c.path, kLink, kPictures), c.place) << c.path;
  // An empty folder setting contains nothing; otherwise every path would begin with it.
  EXPECT_EQ(LocateLinkPath("C:\\KD\\LINK\\A.DOC", "", ""), VLinkPlace::kOutside);
}

// An empty path and the patterns name no file, so they are allowed. "LOGO.BMP" is refused because
// a bare name means the pictures folder.
TEST(VLinkPath, AScriptWithoutTheFileGrantPointsOnlyIntoTheLinkFolder) {
  for (const char* allowed : {"C:\\KD\\LINK\\A.DOC", "C:\\KD\\LINK\\UNI0\\A.DOC", "", "*.doc", "*.*"})
    EXPECT_TRUE(ScriptMayLink(allowed, kLink)) << allowed;
  for (const char* refused : {"C:\\WINDOWS\\WIN.INI", "C:\\KD\\LINK\\..\\X.TXT", "LOGO.BMP",
                              "C:\\KD\\PICT\\LOGO.BMP", "C:\\KD\\LINK\\AUX", "\\\\HOST\\SHARE\\A"})
    EXPECT_FALSE(ScriptMayLink(refused, kLink)) << refused;
}

TEST(VLinkPath, ADroppedNameIsStoredInUpperCaseWhenItFits1251AndThePathLimit) {
  std::string path;
  ASSERT_TRUE(DroppedLinkPath(u"c:\\Документы\\отчёт 1.doc", path));
  // Upper case for Latin and the basic Cyrillic letters; ё stays as the field's upper case keeps it.
  EXPECT_EQ(path, "C:\\\xC4\xCE\xCA\xD3\xCC\xC5\xCD\xD2\xDB\\\xCE\xD2\xD7\xB8\xD2 1.DOC");
  // Holds a known value through the four refusals, to show that the output isn't touched on
  // failure.
  std::string kept = "unchanged";
  EXPECT_FALSE(DroppedLinkPath(u"c:\\日本\\a.doc", kept));
  EXPECT_FALSE(DroppedLinkPath(u"", kept));
  EXPECT_FALSE(DroppedLinkPath(std::u16string(u"c:\\") + std::u16string(300, u'a'), kept));
  // The length is given explicitly, because the usual constructor would stop at the embedded zero
  // and pass the harmless "c:\a".
  EXPECT_FALSE(DroppedLinkPath(std::u16string(u"c:\\a\0b", 6), kept));
  EXPECT_EQ(kept, "unchanged");
  // 3 + 255 = 258 characters still fit, while the 303 above are too many.
  EXPECT_TRUE(DroppedLinkPath(std::u16string(u"c:\\") + std::u16string(255, u'a'), kept));
}

// The folder of the chosen name is dropped, and the pattern's extension replaces the typed one:
// "D:\ELSEWHERE\MEMO.TXT" with ".doc" gives MEMO.doc. Without a pattern extension the typed one
// stays. An empty result means no usable name.
TEST(VLinkPath, TheNewFileTakesThePatternsExtensionInTheLinkFolder) {
  EXPECT_EQ(NewLinkFilePath(kLink, "D:\\ELSEWHERE\\MEMO.TXT", ".doc"), "C:\\KD\\LINK\\MEMO.doc");
  EXPECT_EQ(NewLinkFilePath("C:\\KD\\LINK", "MEMO.TXT", ""), "C:\\KD\\LINK\\MEMO.TXT");
  EXPECT_EQ(NewLinkFilePath(kLink, "D:\\X\\MEMO", ""), "C:\\KD\\LINK\\MEMO");
  for (const char* bad : {"D:\\X\\CON", "D:\\X\\", "D:\\X\\A*B.TXT", "D:\\X\\NAME. "})
    EXPECT_EQ(NewLinkFilePath(kLink, bad, ""), "") << bad;
  EXPECT_EQ(NewLinkFilePath("", "MEMO.TXT", ""), "");
  // 11 characters of folder, 255 of name and 4 of extension make 270, over the path limit.
  EXPECT_EQ(NewLinkFilePath(kLink, std::string(255, 'A') + ".TXT", ""), "");
}

// The whole extension with its dot is compared, ignoring case, so ".docx" and "doc" find nothing.
// An empty result stands for no template.
TEST(VLinkPath, TheTemplateFollowsTheNewFilesExtension) {
  EXPECT_EQ(LinkTemplateName(".doc"), "winword.doc");
  EXPECT_EQ(LinkTemplateName(".DOC"), "winword.doc");
  EXPECT_EQ(LinkTemplateName(".Xls"), "excel.xls");
  EXPECT_EQ(LinkTemplateName(".TXT"), "text.txt");
  for (const char* other : {"", ".", ".docx", ".bmp", "doc"}) EXPECT_EQ(LinkTemplateName(other), "") << other;
}

// The command line is split again and must give back exactly the program and the path. The
// trailing backslash is the hard case: placed straight before the closing quote it would escape
// that quote.
TEST(VLinkPath, NotepadGetsThePathAsOneArgument) {
  for (const char* path : {"C:\\KD\\PICT\\LOGO.BMP", "C:\\Program Files\\my notes.txt", "C:\\A\"B\\C.TXT",
                           "C:\\TRAIL\\", "C:\\X & Y\\Z.TXT"}) {
    std::vector<std::string> args = packrun::SplitCommandLine(NotepadCommandLine(path));
    ASSERT_EQ(args.size(), 2u) << path;
    EXPECT_EQ(args[0], "notepad");
    EXPECT_EQ(args[1], path);
  }
}

TEST(VLinkPath, ANewFileIsTakenExclusivelyAndATakenNameMovesAside) {
  APlatform& platform = APlatform::Current();
  platform.FolderMake("takework");
  const std::string path = "takework\\MEMO.TXT";
  // Leftovers of an earlier run would make the first name count as taken, so both places are
  // cleared first.
  platform.FileDelete(path.c_str());
  platform.FileDelete("takework\\uni0\\MEMO.TXT");
  ASSERT_EQ(TakeNewLinkFile(path), path);
  // The file someone already has stays as it is; the new one goes to the first uniN folder.
  APlatform::FileHandle file = platform.FileOpen(path.c_str(), APlatform::kFileReadWrite);
  ASSERT_TRUE(file != APlatform::kNoFile);
  platform.FileWrite(file, "kept", 4);
  platform.FileClose(file);
  std::string second = TakeNewLinkFile(path);
  // The taken name makes the function create the file in uni0 beside it; the returned path, not
  // the requested one, is what the caller has to use.
  EXPECT_EQ(second, "takework\\uni0\\MEMO.TXT");
  EXPECT_TRUE(platform.FileExists(second.c_str()));
  file = platform.FileOpen(path.c_str(), APlatform::kFileReadOnly);
  // Zero-filled and longer than the four bytes read, so the text is terminated for the comparison
  // below.
  char text[8] = {};
  EXPECT_EQ(platform.FileRead(file, text, 8), 4);
  platform.FileClose(file);
  EXPECT_STREQ(text, "kept");
  // A missing parent folder is not created, and the failure shows as an empty path.
  EXPECT_EQ(TakeNewLinkFile("nosuchfolder\\A.TXT"), "");
  EXPECT_EQ(TakeNewLinkFile(""), "");
}

}  // namespace
