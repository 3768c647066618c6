/*
 * Exercises the program-wide settings record: how it derives its root and paths, saves and loads
 * global.dat, and is installed as a shared object. The record is built from the program's path,
 * with system forms loaded during construction; the settings file is read by Load, which SETGLOBAL
 * also triggers. Expected files are assembled from small byte helpers, so the format is checked
 * independently of the code that writes it. The tests work on real files in the current folder,
 * which the fixture clears first. Message boxes go to a capturing platform, and since construction
 * itself raises one, tests that count boxes clear the capture after building the record.
 */
#include "vglobal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "a_file16.h"
#include "a_uid.h"
#include "dm_test_bytes.h"
#include "platform_capture.h"
#include "platform_faults.h"
#include "postkit.h"

#if defined(_WIN32)
#  include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

// Captions are spelled as byte escapes, so the comparison is on raw bytes whatever encoding the
// source is read in.
const char kErrorCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0";
const char kWarningCaption[] = "\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5";

// The working folder in the system's own spelling, ending with a separator.
std::string Here() {
  std::string here = fs::current_path().string();
#if defined(_WIN32)
  return here + "\\";
#else
  return here + "/";
#endif
}

Bytes FileBytes(const fs::path& path) {
  // Binary mode keeps line ends untranslated. A file that can't be opened gives an empty result,
  // not an error.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutFile(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Low byte first, with negatives in two's complement: -13 gives F3 FF.
Bytes Le16(int v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// A 16-bit length and then the characters without a terminator: "id" gives 02 00 69 64.
Bytes Str(const std::string& s) {
  Bytes b = Le16(static_cast<int>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
  return b;
}
// A memory-pack file record around `data`.
Bytes Record(const Bytes& data) {
  // The record is a 32-bit length, low byte first, four FF bytes, the data and four more FF bytes.
  // The length counts the data alone: two bytes of data give 02 00 00 00 in front.
  const uint32_t n = static_cast<uint32_t>(data.size());
  return Cat({{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
               static_cast<uint8_t>(n >> 24), 0xFF, 0xFF, 0xFF, 0xFF},
              data,
              {0xFF, 0xFF, 0xFF, 0xFF}});
}

VLogFont TestFont() {
  VLogFont f;
  // Clearing the whole structure matters for the byte comparison, as the unused tail of the face
  // name is written too.
  std::memset(&f, 0, sizeof f);
  f.lfHeight = -13;
  f.lfWeight = 400;
  f.lfCharSet = 204;
  std::strcpy(f.lfFaceName, "Arial");
  return f;
}

Bytes TestFontBytes() {
  // The font takes 50 bytes in the file: five 16-bit numbers, eight single bytes with the
  // character set as the fourth, and a face name padded to 32.
  Bytes b = Cat({Le16(-13), Le16(0), Le16(0), Le16(0), Le16(400), {0, 0, 0, 204, 0, 0, 0, 0}});
  Bytes face(32, 0);
  std::memcpy(face.data(), "Arial", 5);
  return Cat({b, face});
}

// Gives each test the same start: no working folder in the profile, no resource folder and no
// settings files. The program path lies in the current folder, so the root comes out as Here().
class VGlobalTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    // A null value deletes the key, so the root falls back to the program's folder.
    WriteProfileStringW(L"Q7Papyrix", L"PapyrixWorkingFolder", nullptr);
#endif
    // Forms or settings left by an earlier test would be picked up by the next record. Both
    // spellings of the ini file go, as they are two files where names are case-sensitive.
    fs::remove_all("resource");
    fs::remove("PAPYRIX.INI");
    fs::remove("papyrix.ini");
    program = Here() + "kd.exe";
  }
  void TearDown() override {
#if defined(_WIN32)
    // The profile outlives the process, so the key is deleted again for whatever runs next.
    WriteProfileStringW(L"Q7Papyrix", L"PapyrixWorkingFolder", nullptr);
#endif
  }
  fs::path Dat() const { return fs::path("resource") / "global.dat"; }

  ACapturePlatform capture;
  std::string program;
};

TEST_F(VGlobalTest, BuildsDefaultsAndPaths) {
  VGlobal g(program.c_str());
  const std::string root = Here();
  EXPECT_EQ(std::string(g.RootPath.Val()), root);
  // The tails use backslashes on every platform. Folder paths end in one, except the mail temp
  // path, so code that appends a file name there has to add its own.
  struct Path {
    const AString& path;
    const char* tail;
  } const paths[] = {
      {g.ResourcePath, "resource\\"},        {g.PicturePath, "resource\\pict\\"},
      {g.MediaPath, "resource\\media\\"},    {g.SystemFormsPath, "resource\\system\\"},
      {g.TemplatePath, "resource\\template\\"}, {g.LinkPath, "link\\"},
      {g.ShellNewPath, "link\\shellnew\\"},  {g.MailPath, "mail\\"},
      {g.MailTempPath, "mail\\tmp"},         {g.StoragePath, "storage\\"},
      {g.TempPath, "temp\\"},                {g.DesignerHelpPath, "designer.hlp"},
      {g.ClientHelpPath, "kd.hlp"},          {g.PluginPath, "plugins\\"},
      {g.ClientIniPath, "kd.ini"},           {g.KevStoragePath, "kev\\pubkev.dwh"},
  };
  for (const Path& p : paths) EXPECT_EQ(std::string(p.path.Val()), root + p.tail);
  EXPECT_EQ(g.Version, "1.50");
  EXPECT_EQ(g.FormTag, 0x464F);
  EXPECT_EQ(g.DocumentTag, 0x444F);
  // This tag opens global.dat, low byte first as 4C 47.
  EXPECT_EQ(g.SettingsTag, 0x474C);
  EXPECT_EQ(g.SaveMode, 1) << "documents to files of their own until the client says otherwise";
  EXPECT_EQ(g.PageSize, VPoint(600, 480));
  EXPECT_EQ(g.GridX, 8);
  EXPECT_EQ(g.UndoDepth, 16);
  EXPECT_EQ(g.EditorRect, VRect(10, 10, 200, 100));
  EXPECT_EQ(g.SecondRect, VRect(10, 10, 160, 80));
  EXPECT_EQ(g.PageColor, 0xFFFFFFu);
  // -1 means that the mode hasn't been read from the profile yet.
  EXPECT_EQ(g.PrinterBlackWhite, -1);
  EXPECT_EQ(g.DesignerMode, 1);
  EXPECT_STREQ(g.HelpFileName(), g.DesignerHelpPath.Val());
  // The help file is chosen at the time of the call, so switching the mode takes effect at once.
  g.DesignerMode = 0;
  EXPECT_STREQ(g.HelpFileName(), g.ClientHelpPath.Val());
  ASSERT_NE(g.IdGenerator, nullptr);
  // SetUp removed the resource folder, so the forms count as loaded, with all 14 slots present,
  // even when no form file exists.
  EXPECT_EQ(g.FormsLoaded, 1);
  EXPECT_EQ(g.SystemForms.Count(), 14);

  // Without a transport the mail start fails, and says so.
  ASSERT_EQ(capture.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes[0].caption, kErrorCaption);
  // rfind with position 0 is a starts-with test; the rest of the text is checked just for a line
  // break.
  EXPECT_EQ(capture.boxes[0].text.rfind("\xCE\xF8\xE8\xE1\xEA\xE0 \xE8\xED\xE8\xF6", 0), 0u);
  EXPECT_NE(capture.boxes[0].text.find("\r\n"), std::string::npos);
}

TEST(VGlobalRoot, FromWorkingFolderOrProgram) {
  // 185 characters, to show that a long folder isn't cut off.
  const std::string longFolder = "D:\\" + std::string(120, 'w') + "\\" + std::string(60, 'x') + "\\";
  // The folder is kept up to its last backslash or colon, so "C:\WORK" without a closing separator
  // gives "C:\". If nothing remains, as with "" or "WORK", the program path is cut the same way. A
  // program name without a folder, or a null one, gives an empty root.
  struct Case {
    std::string folder;
    const char* program;
    std::string want;
  } const cases[] = {
      {"C:\\WORK\\", "Z:\\bin\\kd.exe", "C:\\WORK\\"},
      {"C:\\WORK", "Z:\\bin\\kd.exe", "C:\\"},
      {"", "Z:\\bin\\kd.exe", "Z:\\bin\\"},
      {"WORK", "Z:\\bin\\kd.exe", "Z:\\bin\\"},
      {"C:", "Z:\\bin\\kd.exe", "C:"},
      {"\\\\server\\share\\kd\\", "Z:\\bin\\kd.exe", "\\\\server\\share\\kd\\"},
      {"", "kd.exe", ""},
      {"", nullptr, ""},
      {longFolder, "Z:\\kd.exe", longFolder},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(WorkingRoot(c.folder.c_str(), c.program).Val()), c.want) << c.folder;
}

TEST_F(VGlobalTest, SavesGlobalDatByteForByte) {
  VGlobal g(program.c_str());
  g.IdText = "id";
  g.PageSize = VPoint(640, 400);
  g.GridX = 4;
  g.GridY = 5;
  g.UndoDepth = 20;
  g.SnapToGrid = 1;
  g.KeepTool = 1;
  g.ShowRulers = 0;
  g.SetDefaultFont(TestFont());
  // The colour is stored as three bytes, lowest first, so the AA on top is lost: 10 20 30 in the
  // file and 0x302010 after loading.
  g.PageColor = 0xAA302010;
  g.ScriptLog = 1;
  g.CloseAfterRun = 0;
  g.EditorRect = VRect(1, 2, 3, 4);
  g.SecondRect = VRect(-1, -2, 300, 400);
  g.SmartEditor = 1;
  g.FieldLight = 0;
  g.SaveMode = 0;  // not kept in the file
  fs::create_directories("resource");
  ASSERT_EQ(g.Save(), 1);
  // Three of the flags in this record aren't set above, so their constructor defaults are part of
  // the expected bytes. A changed default or field order breaks the comparison and the reading of
  // existing files.
  const Bytes data = Cat({{0x4C, 0x47}, Str("1.50"), Str("id"), Le16(640), Le16(400), Le16(4),
                          Le16(5), Le16(20), Le16(1), Le16(1), Le16(1), Le16(0), TestFontBytes(),
                          {0x10, 0x20, 0x30}, Le16(1), Le16(1), Le16(0), Le16(1), Le16(2),
                          Le16(3), Le16(4), Le16(-1), Le16(-2), Le16(300), Le16(400), Le16(1),
                          Le16(1), Le16(0)});
  EXPECT_EQ(FileBytes(Dat()), Record(data));
  // A good save cleans up after itself: neither the newly written copy nor the old file set aside
  // may remain.
  EXPECT_FALSE(fs::exists(fs::path("resource") / "global.dat.new"));
  EXPECT_FALSE(fs::exists(fs::path("resource") / "global.bak"));

  // Saving again replaces the file.
  g.GridX = 16;
  // This save meets an existing file, which has to be moved out of the way first.
  ASSERT_EQ(g.Save(), 1);
  VGlobal h(program.c_str());
  ASSERT_EQ(h.Load(), 1);
  EXPECT_EQ(h.GridX, 16);
  EXPECT_EQ(h.IdText, "id");
  EXPECT_EQ(h.SecondRect, VRect(-1, -2, 300, 400));
  EXPECT_EQ(h.PageColor, 0x302010u);
  EXPECT_STREQ(h.DefaultLogFont.lfFaceName, "Arial");
  EXPECT_EQ(h.FieldLight, 0);
}

TEST_F(VGlobalTest, LoadTakesWhatTheFileHolds) {
  // Tag, version, id text and page size: the shortest record used here, ending on a field
  // boundary.
  const Bytes head = Cat({{0x4C, 0x47}, Str("9.99"), Str("abc"), Le16(800), Le16(600)});
  struct Case {
    const char* what;
    Bytes data;
    int gridX, gridY;
  } const cases[] = {
      {"other version, cut after the page size", head, 8, 8},
      {"grid steps of zero and below", Cat({head, Le16(0), Le16(-3)}), 8, 8},
      {"grid steps kept", Cat({head, Le16(3), Le16(2)}), 3, 2},
  };
  for (const Case& c : cases) {
    PutFile(Dat(), Record(c.data));
    VGlobal g(program.c_str());
    // Building the record has already raised the mail box, which would hide whether Load raises
    // one.
    capture.Clear();
    EXPECT_EQ(g.Load(), 1) << c.what;
    EXPECT_TRUE(capture.boxes.empty()) << c.what;
    // The file's version 9.99 is read past but not taken over, so the next save writes the
    // program's own.
    EXPECT_EQ(g.Version, "1.50") << c.what;
    EXPECT_EQ(g.IdText, "abc") << c.what;
    EXPECT_EQ(g.PageSize, VPoint(800, 600)) << c.what;
    EXPECT_EQ(g.GridX, c.gridX) << c.what;
    EXPECT_EQ(g.GridY, c.gridY) << c.what;
    EXPECT_EQ(g.UndoDepth, 16) << c.what;  // not in the file: default
    EXPECT_EQ(g.EditorRect, VRect(10, 10, 200, 100)) << c.what;
  }
}

TEST_F(VGlobalTest, WrongTagWarnsAndChangesNothing) {
  // Only the second tag byte differs. The values after it are well formed, so they would show up
  // below if loading went on past the tag.
  PutFile(Dat(), Record(Cat({{0x4C, 0x48}, Str("1.50"), Str("x"), Le16(1), Le16(1)})));
  VGlobal g(program.c_str());
  capture.Clear();
  EXPECT_EQ(g.Load(), 0);
  ASSERT_EQ(capture.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes[0].caption, kWarningCaption);
  EXPECT_EQ(capture.boxes[0].text.rfind("\xD4\xE0\xE9\xEB \xED\xE0\xF1\xF2\xF0\xEE\xE5\xEA", 0), 0u);
  EXPECT_EQ(g.IdText, "");
  EXPECT_EQ(g.PageSize, VPoint(600, 480));
}

TEST_F(VGlobalTest, DamagedOrMissingFileKeepsDefaults) {
  struct Case {
    const char* what;
    Bytes file;
  } const cases[] = {
      {"empty file", {}},
      {"record longer than the file", {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x4C, 0x47}},
      {"short header", {4, 0, 0}},
  };
  for (const Case& c : cases) {
    PutFile(Dat(), c.file);
    VGlobal g(program.c_str());
    g.Load();
    EXPECT_EQ(g.PageSize, VPoint(600, 480)) << c.what;
    EXPECT_EQ(g.GridX, 8) << c.what;
    EXPECT_EQ(g.Version, "1.50") << c.what;
  }
  fs::remove(Dat());
  VGlobal g(program.c_str());
  EXPECT_EQ(g.Load(), 0);
  EXPECT_EQ(g.GridX, 8);
}

TEST_F(VGlobalTest, FailedSaveKeepsTheOldFile) {
  fs::create_directories("resource");
  {
    VGlobal g(program.c_str());
    g.IdText = "old";
    ASSERT_EQ(g.Save(), 1);
  }
  const Bytes before = FileBytes(Dat());
  // The failure moves through the first, second and third write, so the old file has to survive
  // wherever the save breaks off.
  for (int which = 1; which <= 3; ++which) {
    VGlobal g(program.c_str());
    g.IdText = "new";
    {
      // The faults start after the record is built and end before the file is checked, so they
      // touch nothing but Save.
      AFaultPlatform faults;
      faults.failWrite = which;
      EXPECT_EQ(g.Save(), 0) << which;
    }
    EXPECT_EQ(FileBytes(Dat()), before) << which;
    EXPECT_FALSE(fs::exists(fs::path("resource") / "global.dat.new")) << which;
    VGlobal back(program.c_str());
    ASSERT_EQ(back.Load(), 1);
    EXPECT_EQ(back.IdText, "old");
  }
  {
    VGlobal g(program.c_str());
    g.IdText = "cut";
    AFaultPlatform faults;
    // A write that stores less than asked has to count as failed too, or a cut file would replace
    // a whole one.
    faults.shortWrite = 2;
    EXPECT_EQ(g.Save(), 0);
  }
  EXPECT_EQ(FileBytes(Dat()), before);
}

TEST_F(VGlobalTest, SaveThatStoppedBetweenRenamesIsFoundAgain) {
  fs::create_directories("resource");
  {
    VGlobal g(program.c_str());
    g.IdText = "kept";
    ASSERT_EQ(g.Save(), 1);
  }
  // This is the state between the two renames: the old file is set aside and no global.dat exists.
  // Load then has to fall back to global.bak.
  fs::rename(Dat(), fs::path("resource") / "global.bak");
  VGlobal g(program.c_str());
  ASSERT_EQ(g.Load(), 1);
  EXPECT_EQ(g.IdText, "kept");
}

TEST_F(VGlobalTest, InstallAndRelease) {
  ASSERT_EQ(GETGLOBAL(), nullptr);
  DELETEGLOBAL();  // no user: nothing happens
  // Counting from a baseline shows which records are deleted, whatever else is alive.
  const int live = VGlobal::Instances;
  auto* first = new VGlobal(program.c_str());
  auto* second = new VGlobal(program.c_str());
  // A made-up pointer, used here just for comparison.
  first->MainWindow = reinterpret_cast<TWindow*>(first);
  SETGLOBAL(first);
  // The second call still adds a user, which is why two DELETEGLOBAL calls are needed below. The
  // pointer second dangles from here on.
  SETGLOBAL(second);  // deleted in place of the installed one
  EXPECT_EQ(GETGLOBAL(), first);
  EXPECT_EQ(VGlobal::Instances, live + 1);
  EXPECT_EQ(GETGLOBALMAINWINDOW(), reinterpret_cast<TWindow*>(first));
  DELETEGLOBAL();
  EXPECT_EQ(GETGLOBAL(), first);
  DELETEGLOBAL();
  EXPECT_EQ(GETGLOBAL(), nullptr);
  EXPECT_EQ(VGlobal::Instances, live);
  EXPECT_EQ(GETGLOBALMAINWINDOW(), nullptr);
  SETGLOBAL(nullptr);  // nothing to install
  EXPECT_EQ(GETGLOBAL(), nullptr);
}

TEST_F(VGlobalTest, SetGlobalLoadsTheSettings) {
  // The file has to exist before SETGLOBAL, which reads it while installing. The record passes to
  // the global, and DELETEGLOBAL frees it.
  PutFile(Dat(), Record(Cat({{0x4C, 0x47}, Str("1.50"), Str("loaded")})));
  SETGLOBAL(new VGlobal(program.c_str()));
  ASSERT_NE(GETGLOBAL(), nullptr);
  EXPECT_EQ(GETGLOBAL()->IdText, "loaded");
  DELETEGLOBAL();
}

TEST_F(VGlobalTest, GridSnapping) {
  VGlobal g(program.c_str());
  // The rectangle moves as a whole by its smaller edges: 3 and 5 go to 0 with a step of 8, and 20
  // and 30 follow by the same amounts to 17 and 25. Reversed edges keep their order. Negative
  // edges round towards zero, -9 to -8 and -1 to 0, and the far edges then stay at 9. With shift
  // nothing moves.
  struct Case {
    int l, t, r, b;
    bool shift;
    int wl, wt, wr, wb;
  } const cases[] = {
      {3, 5, 20, 30, false, 0, 0, 17, 25},
      {3, 5, 20, 30, true, 3, 5, 20, 30},
      {20, 30, 3, 5, false, 17, 25, 0, 0},
      {-9, -1, 9, 9, false, -8, 0, 9, 9},
  };
  for (const Case& c : cases) {
    int l = c.l, t = c.t, r = c.r, b = c.b;
    g.SnapToGrid = 0;
    g.SnapRect(l, t, r, b, c.shift);
    EXPECT_EQ(l, c.l);  // off: unchanged
    g.SnapToGrid = 1;
    g.SnapRect(l, t, r, b, c.shift);
    EXPECT_EQ(l, c.wl) << c.l;
    EXPECT_EQ(t, c.wt) << c.l;
    EXPECT_EQ(r, c.wr) << c.l;
    EXPECT_EQ(b, c.wb) << c.l;
  }
  int x = 13, y = 17;
  g.SnapPoint(x, y, false);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 16);
  // A step of 0 acts like 8 here, so 13 still gives 8.
  g.GridX = 0;  // never divides by zero
  x = 13;
  g.SnapPoint(x, y, false);
  EXPECT_EQ(x, 8);
#if !defined(_WIN32)
  VRect r(3, 5, 20, 30);
  // The usable step is put back after the zero above. GridRect takes no shift argument, unlike
  // SnapRect.
  g.GridX = 8;
  g.GridRect(r);
  EXPECT_EQ(r, VRect(0, 0, 17, 25));
#endif
}

TEST_F(VGlobalTest, SystemFormsLoadOnFirstUse) {
  fs::create_directories("resource/system");
  {
    AFile16 file((Here() + "resource\\system\\#12.frm").c_str(), 0);
    ASSERT_EQ(file.Create(), 0);
    ASSERT_EQ(file.Open(), 0);
    AMemPack form;
    form.Write("form12", 6);
    form.Save(&file);
    file.Close();
  }
  // The header announces 0x40 = 64 bytes but one follows, so the form is damaged.
  PutFile(fs::path("resource") / "system" / "#3.frm", {0x40, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'x'});
  VGlobal g(program.c_str());  // loads the forms while being built
  // With the files gone, what follows can come just from memory.
  fs::remove_all("resource/system");
  EXPECT_EQ(g.FormsLoaded, 1);
  AMemPack* twelve = g.GetFormStream(12);
  ASSERT_NE(twelve, nullptr);
  EXPECT_EQ(g.LastFormNumber, 12);
  char text[7] = {};
  ASSERT_EQ(twelve->Read(text, 6), 1);
  EXPECT_STREQ(text, "form12");
  EXPECT_EQ(g.GetFormStream(12)->GetReadPos(), 0u);  // rewound
  EXPECT_EQ(g.GetFormStream(3)->Length(), 0u);       // damaged: empty
  EXPECT_EQ(g.GetFormStream(0)->Length(), 0u);       // missing: empty
  // Valid numbers run from 0 to 13. Outside them the result is null, while a valid number without
  // a usable file gives an empty stream, so callers have to tell the two apart.
  EXPECT_EQ(g.GetFormStream(14), nullptr);
  EXPECT_EQ(g.GetFormStream(-1), nullptr);
  EXPECT_EQ(g.GetFormTabs(), 0);
}

TEST_F(VGlobalTest, LocalClipboard) {
  VGlobal g(program.c_str());
  AObjectPack* w = g.GetLocClipboardForWrite();
  w->Write("abc", 3);
  AObjectPack* r = g.GetLocClipboardForRead();
  char out[3];
  ASSERT_EQ(r->Read(out, 3), 1);
  EXPECT_EQ(std::string(out, 3), "abc");
  // Asking for the write side empties the clipboard, so it has to be called once per copy and not
  // before each piece.
  w = g.GetLocClipboardForWrite();
  EXPECT_EQ(w->Length(), 0u);
}

TEST(VGlobalFunctions, IsZuxaLooksAtTheFirstEntry) {
  struct Case {
    // The match is case-sensitive and works with or without a leading part. A match in the second
    // entry doesn't count, and an empty list gives 0.
    std::vector<const char*> entries;
    int want;
  } const cases[] = {
      {{"SRV.ZUXA.DOC"}, 1}, {{"ZUXA.DOC"}, 1}, {{"zuxa.doc"}, 0},
      {{"A.B", "ZUXA.DOC"}, 0}, {{}, 0},
  };
  for (const Case& c : cases) {
    PKAddress a;
    for (const char* e : c.entries) a.Add("", e);
    EXPECT_EQ(ISZUXA(a), c.want);
  }
}

TEST(VGlobalFunctions, SctfWritesTheText) {
  ACapturePlatform capture;
  const std::string path = Here() + "sctf.tmp";
  // 0 means success here, the reverse of Save. The text goes out byte for byte, without a
  // terminator.
  ASSERT_EQ(SCTF("\xC0\xE1 c", path.c_str()), 0);
  EXPECT_EQ(FileBytes("sctf.tmp"), (Bytes{0xC0, 0xE1, ' ', 'c'}));
  EXPECT_TRUE(capture.boxes.empty());
  const std::string bad = Here() + "no such folder\\x\\sctf.tmp";
  EXPECT_EQ(SCTF("x", bad.c_str()), 1);
  ASSERT_EQ(capture.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes[0].text, "Cant create file for envelope");
  EXPECT_EQ(capture.boxes[0].caption, "Error");
}

}  // namespace
