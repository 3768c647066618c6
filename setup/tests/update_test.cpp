/*
 * Exercises the update run on real files in two folders, Disk for the diskette and Inst for the
 * installed files. ChooseFiles is tested by itself, and RunAll chains it with CopyExpandedFile and
 * Commit as the updater does. The failure tests drive VUpdateSet by hand, because they need to
 * break one step. They compare FolderContents before and after, which also shows up a leftover
 * temporary file.
 */
#include "update.h"

#include <windows.h>

#include <lzexpand.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "setup_fixture.h"

namespace {

class Update : public ::testing::Test, public DisketteFixture {
 protected:
  Update() : DisketteFixture(L"update") {}

  // The chosen files, expanded and committed; answers the first failure code or 0.
  int32_t RunAll(std::wstring* failedPath = nullptr) {
    // The set lives for one run, so an early return deletes the copies made so far. A run without
    // failure answers the number of files replaced. failedPath is written only when Commit
    // refuses, and such a refusal is reported as LZERROR_WRITE.
    VUpdateSet set(Inst);
    for (const std::wstring& source : ChooseFiles(Disk, L"setup.exe", Inst)) {
      std::wstring path = source;
      if (int32_t r = set.CopyExpandedFile(path); r < 0) return r;
    }
    std::wstring failed;
    if (!set.Commit(failed)) {
      if (failedPath) *failedPath = failed;
      return LZERROR_WRITE;
    }
    return int32_t(set.ReplacedCount());
  }
};

// Sorted, so that the expectation does not hang on the order in which the directory search gives
// the files.
std::vector<std::wstring> Names(const std::vector<std::wstring>& paths) {
  std::vector<std::wstring> names;
  for (const std::wstring& p : paths) names.push_back(NameOf(p));
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Update, TheWalkChoosesInstalledFilesOnly) {
  // Every name has an installed counterpart here, so a diskette file that is left out was rejected
  // for another reason than not being installed.
  for (const wchar_t* name : {L"KD.EXE", L"GRID.DLL", L"Справка.hlp", L"HIDDEN.DLL", L"setup.exe", L".KEEP",
                              L"EVIL.EX", L"COLON.EX"})
    WriteBytes(Inst + name, "old");
  WriteBytes(Disk + L"KD.EXE", "new program");
  WriteBytes(Disk + L"NEW.DLL", "not installed");
  WriteBytes(Disk + L"Справка.hl_", LzCompress(Sample("help", 500), 'p'));
  WriteBytes(Disk + L"HIDDEN.DLL", "hidden");
  ::SetFileAttributesW((Disk + L"HIDDEN.DLL").c_str(), FILE_ATTRIBUTE_HIDDEN);
  WriteBytes(Disk + L"setup.exe", "the updater itself");
  WriteBytes(Disk + L".KEEP", "dot");
  ::CreateDirectoryW((Disk + L"GRID.DLL").c_str(), nullptr);  // a folder of an installed name
  // The second argument is the character the header supplies for the expanded name. A backslash, a
  // colon or a dot there must not give a name that is accepted, even with EVIL.EX and COLON.EX
  // installed.
  WriteBytes(Disk + L"EVIL.EX_", LzCompress("x", '\\'));
  WriteBytes(Disk + L"COLON.EX_", LzCompress("x", ':'));
  WriteBytes(Disk + L"DOT.EX_", LzCompress("x", '.'));

  // The own name is passed in capitals while the diskette holds it in small letters, so the
  // comparison must ignore case. The answers are source names, hence hl_ and not hlp.
  EXPECT_EQ(Names(ChooseFiles(Disk, L"SETUP.EXE", Inst)), (std::vector<std::wstring>{L"KD.EXE", L"Справка.hl_"}));
}

TEST_F(Update, PlainAndCompressedFilesReplaceTheirInstalledFiles) {
  std::string help = Sample("help text ", 20000), dll = Sample("code", 3000);
  WriteBytes(Inst + L"KD.EXE", "old program");
  WriteBytes(Inst + L"Справка.hlp", "old help");
  WriteBytes(Inst + L"GRID.DLL", "old grid");
  WriteBytes(Inst + L"EMPTY.INI", "old settings");
  WriteBytes(Disk + L"KD.EXE", "new program");
  WriteBytes(Disk + L"Справка.hl_", LzCompress(help, 'p'));
  WriteBytes(Disk + L"GRID.DL_", LzCompress(dll, 'L'));
  // An empty source copies 0 bytes. That equals the expected length and is not negative, so the
  // file counts as a success and is one of the 4 replaced.
  WriteBytes(Disk + L"EMPTY.INI", "");
  ASSERT_LT(LzCompress(help, 'p').size(), help.size() / 4);  // back-references were used

  EXPECT_EQ(RunAll(), 4);
  EXPECT_EQ(FolderContents(Inst), (std::map<std::wstring, std::string>{
                                      {L"KD.EXE", "new program"},
                                      {L"Справка.hlp", help},
                                      {L"GRID.DLL", dll},
                                      {L"EMPTY.INI", ""},
                                  }));
}

// A failure before the replacement leaves every installed file and no temporary one.
TEST_F(Update, AFailedCopyChangesNothing) {
  for (const wchar_t* name : {L"A.EXE", L"B.HLP", L"C.DLL"}) WriteBytes(Inst + name, "old");
  auto before = FolderContents(Inst);
  WriteBytes(Disk + L"A.EXE", "new a");
  std::string cut = LzCompress(Sample("b", 4000), 'P');
  // Half of the compressed data still holds the header with the full length, so the file is
  // recognised as compressed and fails only while it is expanded.
  WriteBytes(Disk + L"B.HL_", cut.substr(0, cut.size() / 2));
  WriteBytes(Disk + L"C.DLL", "new c");
  {
    // Commit is not called here. The end of the block runs the destructor, which has to remove the
    // finished copy of A.EXE as well as the partial one of B.HLP before the folder is compared.
    VUpdateSet set(Inst);
    std::wstring path = Disk + L"A.EXE";
    EXPECT_EQ(set.CopyExpandedFile(path), 5);
    path = Disk + L"B.HL_";
    EXPECT_EQ(set.CopyExpandedFile(path), LZERROR_READ);  // expands short of its header's length
    EXPECT_EQ(path, Inst + L"B.HLP");
  }
  EXPECT_EQ(FolderContents(Inst), before);
  {
    VUpdateSet set(Inst);
    std::wstring path = Disk + L"C.DLL";
    ::DeleteFileW(path.c_str());  // gone after the search
    // With no source to read, the default header leaves the name as it is, so the path can still
    // change to the installed file for the failure message.
    EXPECT_EQ(set.CopyExpandedFile(path), LZERROR_BADINHANDLE);
    EXPECT_EQ(path, Inst + L"C.DLL");
  }
  EXPECT_EQ(FolderContents(Inst), before);
}

TEST_F(Update, ARefusedReplacementPutsBackEveryFileReplaced) {
  for (const wchar_t* name : {L"A.EXE", L"B.EXE", L"C.EXE"}) {
    WriteBytes(Inst + name, "old");
    WriteBytes(Disk + name, "new");
  }
  auto before = FolderContents(Inst);
  // Share mode 0 keeps B.EXE from being moved while the handle is open. A.EXE is then replaced and
  // must come back, B.EXE is refused, and C.EXE is not reached.
  HANDLE busy = ::CreateFileW((Inst + L"B.EXE").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(busy, INVALID_HANDLE_VALUE);
  {
    VUpdateSet set(Inst);
    for (const wchar_t* name : {L"A.EXE", L"B.EXE", L"C.EXE"}) {
      std::wstring path = Disk + name;
      ASSERT_EQ(set.CopyExpandedFile(path), 3);
    }
    std::wstring failed;
    EXPECT_FALSE(set.Commit(failed));
    EXPECT_EQ(failed, Inst + L"B.EXE");
    EXPECT_EQ(set.ReplacedCount(), 0u);
  }
  ::CloseHandle(busy);
  EXPECT_EQ(FolderContents(Inst), before);
}

// A folder far longer than the old 80-byte buffers is used whole; one that Windows refuses
// (a folder inside a file) fails as a copy does.
TEST_F(Update, PathsAreHeldWholeAndARefusedOneFailsAsACopy) {
  std::wstring deep = Inst + std::wstring(150, L'd') + L"\\";
  ASSERT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr));
  WriteBytes(deep + L"KD.EXE", "old");
  WriteBytes(Disk + L"KD.EXE", "new");
  {
    VUpdateSet set(deep);
    std::wstring path = Disk + L"KD.EXE";
    EXPECT_EQ(set.CopyExpandedFile(path), 3);
    EXPECT_EQ(path, deep + L"KD.EXE");
    std::wstring failed;
    EXPECT_TRUE(set.Commit(failed));
  }
  EXPECT_EQ(ReadBytes(deep + L"KD.EXE"), "new");
  EXPECT_EQ(ReadBytes(Inst + L"KD.EXE"), "<missing>");

  // The trailing backslash makes the file KD.EXE stand where a folder is needed, so no temporary
  // file can be created under it and the copy fails before anything is expanded.
  std::wstring refused = deep + L"KD.EXE\\";
  VUpdateSet set(refused);
  std::wstring path = Disk + L"KD.EXE";
  EXPECT_LT(set.CopyExpandedFile(path), 0);
  EXPECT_EQ(path, refused + L"KD.EXE");
  EXPECT_EQ(ReadBytes(deep + L"KD.EXE"), "new");
}

}  // namespace
