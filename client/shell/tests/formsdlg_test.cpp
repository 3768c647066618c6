// The form albums dialog in the client's real main window and explorer: the list of the
// catalogue, the selection kept between openings, the miniature drawn, cached and made
// again, damaged catalogues and form files, and a document made from the chosen form.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "a_file16.h"
#include "automation.h"
#include "dbman.h"
#include "dialoghooks.h"
#include "dlgtexts.h"
#include "dmfile.h"
#include "dialogs_fixture.h"
#include "explorer_fixture.h"
#include "formsdlg.h"
#include "waitdlg.h"
#include "scriptkit.h"
#include "vform.h"
#include "vpage.h"

namespace {

constexpr int kCreated = 5;
const char kScriptFile[] = "albumout.txt";
// работа с файлами: the refusal of a script without the files grant
const char kFileWork[] = "\xF0\xE0\xE1\xEE\xF2\xE0 \xF1 \xF4\xE0\xE9\xEB\xE0\xEC\xE8";
// Первичные документы
const char kCaption[] = "\xCF\xE5\xF0\xE2\xE8\xF7\xED\xFB\xE5 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB";

// The colours of the preview frame's inside as the dialog shows it, row by row.
std::vector<COLORREF> PreviewPixels(HWND dialog) {
  HWND frame = ::GetDlgItem(dialog, CDialogFormsList::IdPreview);
  RECT r;
  ::GetClientRect(frame, &r);
  HDC dc = ::GetDC(frame);
  std::vector<COLORREF> pixels;
  for (int y = 2; y < r.bottom - 2; y += 3)
    for (int x = 2; x < r.right - 2; x += 3) pixels.push_back(::GetPixel(dc, x, y));
  ::ReleaseDC(frame, dc);
  return pixels;
}

size_t Colours(const std::vector<COLORREF>& pixels) {
  std::vector<COLORREF> seen;
  for (COLORREF c : pixels)
    if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
  return seen.size();
}

}  // namespace

class FormsListTest : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    ASSERT_TRUE(AllocateResultBuffer());
    InstallDialogHooks();
    Open();
    PumpFor(100);  // the start's own boxes (the test has no mail) are not the dialog's
    shown.clear();
    said.clear();
    CDialogFormsList::LastSelected = 0;
    CDialogFormsList::LastFailed = -1;
    root = settings->RootPath.Val();
    AFile16::DeleteFile(kScriptFile);
  }
  void TearDown() override {
    AFile16::DeleteFile(kScriptFile);
    FreeResultBuffer();
    ExplorerTest::TearDown();
  }

  // A form file with an edit field and a frame; its event 5 tries to write a file.
  void Form(const std::string& path, const char* name, int width = 200) {
    VFormInfo form;
    form.Name = name;
    auto* edit = new VEditElemInfo(VPoint(20, 20), VPoint(20 + width, 60));
    edit->Name = "e";
    form.AddElem(edit);
    form.Scripts.Add(new VEventScript(
        kCreated, (std::string("Function DocumentCreated()\r\nh = fileopen(\"") + kScriptFile +
                   "\", \"w\")\r\nfileclose(h)\r\nEnd Function\r\n").c_str()));
    AMemPack pack;
    form.Pack(&pack);
    std::filesystem::create_directories(std::filesystem::path(win::FileName(path)).parent_path());
    ASSERT_TRUE(dm::SaveRecordFile(path.c_str(), pack));
  }
  std::string Album(int n) const { return root + "ALBUMS\\ALBUM" + std::to_string(n) + "\\"; }
  void Catalogue(const std::string& text) {
    std::filesystem::create_directories(win::FileName(root + "ALBUMS"));
    WriteBytes(root + kFormListFile, text);
  }
  // Two albums: "First" with forms a.frm and b.frm, "Second" with its own a.frm.
  void TwoAlbums() {
    Catalogue(
        "[ALBUM1]\r\nAlbumName=First\r\nformname1=Form A\r\nformfile1=a.frm\r\n"
        "formname2=Form B\r\nformfile2=b.frm\r\n"
        "[ALBUM2]\r\nAlbumName=Second\r\nformname1=Other A\r\nformfile1=a.frm\r\n");
    Form(Album(1) + "a.frm", "Form A", 80);
    Form(Album(1) + "b.frm", "Form B", 200);
    Form(Album(2) + "a.frm", "Other A", 140);
  }
  FormItem Item(int album, const char* file) const {
    FormItem item;
    item.album = int16_t(album);
    item.file = file;
    return item;
  }
  std::string Cache(int album, const char* file) const {
    return PreviewCachePath(temp, Item(album, file));
  }

  // Runs the dialog as the explorer's command does; `act` gets it once it is shown.
  // Every other box is recorded (caption and text) and answered with OK.
  int Run(std::function<void(HWND)> act) {
    bool acted = false;
    boxtest::OnBox([&, act](HWND) {
      HWND top = ActiveDialog();
      // The message window of a choice is no box to answer.
      if (!top || ::GetDlgItem(top, CDialogMessage::IdText)) return false;
      if (win::GetText(top) == kCaption) {
        if (!acted) {
          acted = true;
          ::UpdateWindow(top);
          act(top);
        }
        return false;
      }
      std::string text;
      for (const wchar_t* cls : {L"Static", L"NotekitMarkupView"})
        for (HWND h = FindWindowExW(top, nullptr, cls, nullptr); h; h = FindWindowExW(top, h, cls, nullptr))
          if (win::GetText(h).size() > text.size()) text = win::GetText(h);
      shown.push_back(win::GetText(top));
      said.push_back(text);
      boxtest::Click(top, IDOK);
      return false;
    });
    CDialogFormsList dialog(explorer);
    const int result = dialog.Execute();
    boxtest::Stop();
    return result;
  }
  static void Select(HWND dialog, int index) {
    HWND list = ::GetDlgItem(dialog, CDialogFormsList::IdList);
    ::SendMessageW(list, LB_SETCURSEL, index, 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CDialogFormsList::IdList, LBN_SELCHANGE), LPARAM(list));
    ::UpdateWindow(dialog);
  }
  static int Selected(HWND dialog) {
    return int(::SendDlgItemMessageW(dialog, CDialogFormsList::IdList, LB_GETCURSEL, 0, 0));
  }
  static void Press(HWND dialog, int id) { ::PostMessageW(dialog, WM_COMMAND, id, 0); }
  size_t BoxesCaptioned(const char* caption) const {
    return size_t(std::count(shown.begin(), shown.end(), std::string(caption)));
  }

  std::string root;
};

TEST_F(FormsListTest, ListsAlbumsWithFormsAndKeepsTheSelection) {
  TwoAlbums();
  // Album 3 has a title but no form files; album 5 follows a gap and is never read.
  Catalogue(ReadBytes(root + kFormListFile) +
            "[ALBUM3]\r\nAlbumName=Empty\r\nformname1=None\r\nformfile1=none.frm\r\n"
            "[ALBUM5]\r\nAlbumName=Past the gap\r\nformname1=X\r\nformfile1=x.frm\r\n");
  Form(Album(5) + "x.frm", "X");
  std::vector<std::string> items;
  int first = -2;
  EXPECT_EQ(Run([&](HWND dialog) {
              items = ListItems(::GetDlgItem(dialog, CDialogFormsList::IdList));
              first = Selected(dialog);
              Select(dialog, 2);
              Press(dialog, IDCANCEL);
            }),
            IDCANCEL);
  const std::vector<std::string> expected = {"First", "       Form A", "       Form B", "",
                                             "Second", "       Other A", ""};
  EXPECT_EQ(items, expected);
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(shown.empty());

  int again = -2;
  Run([&](HWND dialog) {
    again = Selected(dialog);
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(again, 2) << "the item selected last time";
}

TEST_F(FormsListTest, PreviewIsDrawnWithoutGrantsCachedAndMadeAgainForAChangedForm) {
  TwoAlbums();
  CDialogFormsList::LastSelected = 1;
  std::vector<COLORREF> drawn, album, fromCache;
  Run([&](HWND dialog) {
    drawn = PreviewPixels(dialog);
    Select(dialog, 0);  // an album title: the album picture
    album = PreviewPixels(dialog);
    MaybeSavePicture(dialog, "formsdlg_album");
    Press(dialog, IDCANCEL);
  });
  EXPECT_GT(Colours(drawn), 1u) << "the form's miniature";
  EXPECT_GT(Colours(album), 2u) << "bitmap 3360";
  EXPECT_NE(drawn, album);
  // Event 5 ran, and its file access was refused: the preview has no grants.
  EXPECT_FALSE(AFile16::FileExists(kScriptFile));
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes[0].first.find(kFileWork), std::string::npos) << boxes[0].first;
  EXPECT_TRUE(FileThere(Cache(1, "a.frm")));
  EXPECT_FALSE(FileThere(Cache(2, "a.frm"))) << "the other album's file of that name";

  // The second time the miniature comes from its file: the form itself is not read.
  WriteBytes(Album(1) + "a.frm", "damaged");
  std::filesystem::last_write_time(win::FileName(Album(1) + "a.frm"),
                                   std::filesystem::last_write_time(win::FileName(Cache(1, "a.frm"))) -
                                       std::chrono::hours(1));
  CDialogFormsList::LastSelected = 1;
  Run([&](HWND dialog) {
    fromCache = PreviewPixels(dialog);
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(fromCache, drawn);
  EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : said[0]);

  // A form changed after its miniature: made again, from the new form.
  Sleep(20);
  Form(Album(1) + "a.frm", "Form A", 220);
  const std::string before = ReadBytes(Cache(1, "a.frm"));
  std::vector<COLORREF> changed, second;
  Run([&](HWND dialog) {
    changed = PreviewPixels(dialog);
    Select(dialog, 5);  // the second album's a.frm
    second = PreviewPixels(dialog);
    Press(dialog, IDCANCEL);
  });
  EXPECT_NE(changed, drawn);
  EXPECT_NE(ReadBytes(Cache(1, "a.frm")), before);
  EXPECT_TRUE(FileThere(Cache(2, "a.frm")));
  EXPECT_NE(second, changed) << "each album's a.frm has its own miniature";
}

TEST_F(FormsListTest, CacheFileOfAnotherSizeIsMadeAgain) {
  TwoAlbums();
  Sleep(20);
  WriteBytes(Cache(1, "a.frm"), "BM not a picture");
  CDialogFormsList::LastSelected = 1;
  std::vector<COLORREF> drawn;
  Run([&](HWND dialog) {
    drawn = PreviewPixels(dialog);
    Press(dialog, IDCANCEL);
  });
  EXPECT_GT(Colours(drawn), 1u);
  EXPECT_EQ(ReadBytes(Cache(1, "a.frm")).substr(0, 2), "BM");
  EXPECT_GT(ReadBytes(Cache(1, "a.frm")).size(), 1000u);
}

TEST_F(FormsListTest, DamagedFormsAreReportedOncePerSelection) {
  // Values longer than the buffers, a form without a file name, and forms that are no
  // form: an empty file, other bytes, a record file of something else, a cut form.
  const std::string longTitle(600, 'T');
  Catalogue("[ALBUM1]\r\nAlbumName=" + std::string(400, 'A') + "\r\nformname1=" + longTitle +
            "\r\nformfile1=empty.frm\r\nformname2=Bytes\r\nformfile2=bytes.frm\r\n"
            "formname3=Record\r\nformfile3=record.frm\r\nformname4=Cut\r\nformfile4=cut.frm\r\n"
            "formname5=No file\r\nformfile5=\r\nformname6=Good\r\nformfile6=good.frm\r\n"
            "formname7=Long " + std::string(500, 'f') + "\r\nformfile7=" + std::string(500, 'f') + ".frm\r\n");
  std::filesystem::create_directories(win::FileName(Album(1)));
  WriteBytes(Album(1) + "empty.frm", "");
  WriteBytes(Album(1) + "bytes.frm", std::string(3000, '\xA5'));
  AMemPack other;
  other.WriteLong(12345);
  ASSERT_TRUE(dm::SaveRecordFile((Album(1) + "record.frm").c_str(), other));
  Form(Album(1) + "good.frm", "Good");
  const std::string good = ReadBytes(Album(1) + "good.frm");
  WriteBytes(Album(1) + "cut.frm", good.substr(0, good.size() / 2));

  std::vector<std::string> items;
  CDialogFormsList::LastSelected = 1;
  Run([&](HWND dialog) {
    items = ListItems(::GetDlgItem(dialog, CDialogFormsList::IdList));
    for (int i : {2, 3, 4, 5, 6, 7, 6, 2, 2}) Select(dialog, i);
    Select(dialog, 1);
    Select(dialog, 1);
    Press(dialog, IDCANCEL);
  });
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[0].size(), 254u);
  EXPECT_EQ(items[1], "       " + longTitle.substr(0, 254));
  // The first (shown at opening), then 2, 3, 4, 5 and 7 (a name past the file system's
  // limit): each once; the good form none; 2 again after 7 failed, then 1 after 2.
  ASSERT_EQ(BoxesCaptioned(kFormsPreviewCaption), 8u);
  EXPECT_NE(said[0].find(Album(1) + "empty.frm"), std::string::npos) << said[0];
  EXPECT_NE(said.back().find("empty.frm"), std::string::npos) << said.back();
  EXPECT_TRUE(FileThere(Cache(1, "good.frm")));
}

TEST_F(FormsListTest, MissingCatalogueOrNoAlbumAnswersCancelWithItsBox) {
  EXPECT_EQ(Run([](HWND dialog) { Press(dialog, IDOK); }), IDCANCEL);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], kFormsError);
  EXPECT_NE(said[0].find(root + kFormListFile), std::string::npos) << said[0];

  shown.clear();
  said.clear();
  Catalogue("[ALBUM1]\r\nAlbumName=Nothing installed\r\nformname1=A\r\nformfile1=a.frm\r\n");
  EXPECT_EQ(Run([](HWND dialog) { Press(dialog, IDOK); }), IDCANCEL);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], kFormsAttention);
}

TEST_F(FormsListTest, ChooseMakesADocumentWithoutGrantsInTheCurrentFolder) {
  TwoAlbums();
  tree->SelectPlace(Work(), 0);
  const long before = Work()->Documents.Count();
  bool stayed = false;
  // An album title only beeps; then the form is chosen with a double click.
  EXPECT_EQ(Run([&](HWND dialog) {
              Select(dialog, 4);
              ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
              stayed = ::IsWindowVisible(dialog) != FALSE;
              Select(dialog, 5);
              HWND list = ::GetDlgItem(dialog, CDialogFormsList::IdList);
              ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(CDialogFormsList::IdList, LBN_DBLCLK),
                             LPARAM(list));
            }),
            IDOK);
  EXPECT_TRUE(stayed) << "an album title is no form";
  ASSERT_EQ(Work()->Documents.Count(), before + 1);
  CDocument* made = Work()->Document(0);
  EXPECT_STREQ(made->Name.Val(), "Other A");
  EXPECT_EQ(tree->Current(), made) << "the new place selected";
  EXPECT_EQ(Work()->GetStorage()->GetObjectUserFlags(made->ObjectId), 0) << "no grants";
  EXPECT_FALSE(AFile16::FileExists(kScriptFile));
  EXPECT_EQ(CDialogFormsList::LastSelected, 5);

  // The form file gone by the time of the choice: the load box, nothing made.
  std::filesystem::remove(win::FileName(Album(1) + "b.frm"));
  CDialogFormsList::LastSelected = 2;
  CDialogFormsList::LastFailed = 2;  // its preview's box is not under test here
  shown.clear();
  EXPECT_EQ(Run([&](HWND dialog) { Press(dialog, IDOK); }), IDOK);
  EXPECT_EQ(Work()->Documents.Count(), before + 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], kFormsLoadingCaption);
  EXPECT_NE(said[0].find(Album(1) + "b.frm"), std::string::npos) << said[0];
}

TEST_F(FormsListTest, AlbumBelowADeepRootKeepsWholePaths) {
  root += std::string(60, 'r') + "\\";
  settings->RootPath = root.c_str();
  const std::string file = std::string(94, 'n') + ".frm";
  Catalogue("[ALBUM1]\r\nAlbumName=Deep\r\nformname1=Deep form\r\nformfile1=" + file + "\r\n");
  Form(Album(1) + file, "Deep form");
  CDialogFormsList::LastSelected = 1;
  std::vector<COLORREF> drawn;
  tree->SelectPlace(Work(), 0);
  EXPECT_EQ(Run([&](HWND dialog) {
              drawn = PreviewPixels(dialog);
              Press(dialog, IDOK);
            }),
            IDOK);
  EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : shown[0] + ": " + said[0]);
  EXPECT_GT(Colours(drawn), 1u);
  EXPECT_STREQ(Work()->Document(0)->Name.Val(), "Deep form");
}

TEST_F(FormsListTest, ExplorerCommandOpensTheDialog) {
  TwoAlbums();
  CDialogFormsList::LastSelected = 1;
  HWND owner = nullptr;
  std::vector<std::string> items;
  boxtest::OnBox([&](HWND box) {
    if (win::GetText(box) != kCaption) return false;
    owner = ::GetWindow(box, GW_OWNER);
    items = ListItems(::GetDlgItem(box, CDialogFormsList::IdList));
    ::UpdateWindow(box);
    MaybeSavePicture(box, "formsdlg");
    boxtest::Click(box, IDCANCEL);
    return true;
  });
  explorer->SendMessage(WM_COMMAND, 3308, 0);
  EXPECT_EQ(items.size(), 7u);
  EXPECT_EQ(owner, ::GetAncestor(explorer->GetHandle(), GA_ROOT));
}
