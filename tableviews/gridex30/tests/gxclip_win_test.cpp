// Copy and paste between grids of one process and of two, single cells as other programs
// read and write them, and the blocks that paste must refuse.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "gxgrid_fixture.h"
#include "gxrect.h"
#include "platform_faults.h"
#include "textbound.h"
#include "wintext.h"

namespace {

namespace fs = std::filesystem;

// Windows gives the same number to the same name in each process, which lets two programs share
// the format.
const UINT kFormat = ::RegisterClipboardFormatW(L"zuxa_rectangle_table");

fs::path Folder() {
  wchar_t temp[MAX_PATH + 1];
  ::GetTempPathW(MAX_PATH + 1, temp);
  return fs::path(temp) / L"gridex30";
}

// The error code overload makes a folder that does not exist yet an empty set instead of an
// exception.
std::set<fs::path> BlockFiles() {
  std::set<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(Folder(), error)) files.insert(entry.path());
  return files;
}

// The clipboard as another program puts things on it: emptied, then one format.
void Offer(UINT format, const void* data, size_t bytes) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  // A moveable block of zero bytes would have no memory to lock, so at least one byte is asked
  // for. Once the clipboard has taken the block, the system owns it, and it is not freed here.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes ? bytes : 1);
  std::memcpy(::GlobalLock(block), data, bytes);
  ::GlobalUnlock(block);
  ::SetClipboardData(format, block);
  ::CloseClipboard();
}

// The length counts the closing zero, at two bytes a character.
void OfferText(const std::wstring& text) { Offer(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * 2); }

// A shorter path is padded with zeros to 144 bytes. A path of 144 characters or more fills the
// block and leaves no closing zero, which one of the refusal cases needs.
void OfferPath(const std::string& path) {
  char block[144] = {};
  std::memcpy(block, path.data(), std::min<size_t>(path.size(), sizeof block));
  Offer(kFormat, block, sizeof block);
}

// The data of a format as bytes; empty when the clipboard lacks it.
std::string Read(UINT format) {
  std::string bytes;
  if (!::OpenClipboard(nullptr)) return bytes;
  // The handle stays the clipboard's, so its bytes are copied out before the clipboard is closed.
  // GlobalSize may answer more than was asked for at allocation, so readers of text cut at the
  // first zero.
  if (HANDLE h = ::GetClipboardData(format)) {
    bytes.assign(static_cast<const char*>(::GlobalLock(h)), ::GlobalSize(h));
    ::GlobalUnlock(h);
  }
  ::CloseClipboard();
  return bytes;
}

std::wstring ReadUnicode() {
  const std::string bytes = Read(CF_UNICODETEXT);
  std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
  return text.substr(0, text.find(L'\0'));
}

std::string BlockPath() {
  const std::string block = Read(kFormat);
  return block.substr(0, block.find('\0'));
}

// Copies from the fixture's grid and pastes into it or into a second one, recording each put for
// comparison.
class GridClip : public GridTest {
 protected:
  // An emptied clipboard keeps what an earlier test left there from being pasted in this one.
  void SetUp() override { ::OpenClipboard(nullptr) && ::EmptyClipboard() && ::CloseClipboard(); }

  // A second grid beside the first, in the same frame, that takes pastes.
  TTestGrid* MakeTarget(uint rows, int cols) {
    auto* grid = new TTestGrid(Frame, rows, cols);
    grid->Attr.X = 0;
    grid->Attr.Y = 0;
    grid->Attr.W = 300;
    grid->Attr.H = 150;
    EXPECT_TRUE(grid->Create());
    // A new test grid is read-only and would refuse the paste.
    grid->ReadOnlyRef() = 0;
    return grid;
  }

  static void Select(TTestGrid* grid, uint row1, int col1, uint row2, int col2) {
    grid->StartSelection(row1, col1);
    grid->EndSelection(row2, col2);
  }

  // The current cell is kept relative to the first visible one, counted from 1: row 5 with top row
  // 3 is stored as 3.
  static void SetCurrent(TTestGrid* grid, uint row, int col) {
    grid->CurRowRef() = row - grid->TopRowRef() + 1;
    grid->CurColRef() = col - grid->LeftColRef() + 1;
  }

  using Puts = std::vector<std::tuple<uint, uint, std::string>>;
  // As a list of tuples, the puts are compared in their order as well as by cell and text.
  static Puts PutsOf(const TTestGrid* grid) {
    Puts puts;
    for (const auto& p : grid->Puts) puts.emplace_back(p.row, p.col, p.text);
    return puts;
  }
};

TEST_F(GridClip, ABlockGoesToAnotherGridAtItsCurrentCellAlsoPastItsEdges) {
  Make(10, 6);
  Grid->Texts[TTestGrid::Key(3, 2)] = "\xC0\xE1\xE2 \"'\\";  // "Абв"
  Select(Grid, 2, 2, 3, 4);
  Grid->SetFocus();
  // Ctrl+Insert copies and Shift+Insert, further down, pastes, so this test also covers the key
  // handling that direct calls pass by.
  Tap(VK_INSERT, {VK_CONTROL});
  EXPECT_EQ(VGridex::CLIP_FORMAT, kFormat);
  const std::string block = Read(kFormat);
  ASSERT_EQ(block.size(), 144u);
  const std::string path = BlockPath();
  EXPECT_EQ(fs::path(win::Wide(path)).parent_path(), Folder());
  EXPECT_TRUE(fs::is_regular_file(win::Wide(path)));

  struct Case {
    uint row;
    int col;
  } cases[] = {{1, 1}, {4, 2}, {5, 3}};  // the last sends rows and columns past the grid's
  for (const Case& c : cases) {
    // The trace number holds both indices: row 4, column 2 shows as 402.
    SCOPED_TRACE(c.row * 100 + c.col);
    TTestGrid* target = MakeTarget(5, 3);
    SetCurrent(target, c.row, c.col);
    target->SetFocus();
    Tap(VK_INSERT, {VK_SHIFT});
    const uint r = c.row, k = uint(c.col);
    // The block is 2 rows by 3 columns and arrives row by row. Pasted at row 5, column 3 of a 5 x
    // 3 grid, it still sends all six cells, up to row 6, column 5.
    EXPECT_EQ(PutsOf(target), (Puts{{r, k, "r2c2"}, {r, k + 1, "r2c3"}, {r, k + 2, "r2c4"},
                                    {r + 1, k, "\xC0\xE1\xE2 \"'\\"}, {r + 1, k + 1, "r3c3"},
                                    {r + 1, k + 2, "r3c4"}}));
    target->Destroy();
    delete target;
  }
  EXPECT_TRUE(fs::exists(win::Wide(path)));  // pastes leave the block where it is
}

// A selection of a single cell goes out as a 1 x 1 block file and puts no text on the clipboard;
// only a copy without a selection gives text.
TEST_F(GridClip, OneSelectedCellIsABlockAndNoSelectionIsText) {
  Make(10, 6);
  Select(Grid, 4, 3, 4, 3);
  Grid->CopyToClipboard();
  VRectStringTable table;
  ASSERT_TRUE(LoadRectFile(BlockPath().c_str(), table));
  EXPECT_EQ(table.Rows, 1);
  EXPECT_EQ(table.Cols, 1);
  EXPECT_EQ(std::string(table.Cell(0, 0).Val()), "r4c3");
  EXPECT_TRUE(Read(CF_UNICODETEXT).empty());
}

TEST_F(GridClip, TwoCopiesInARowLeaveOneFileAndLettingGoRemovesIt) {
  Make(10, 6);
  // Files already in the folder are noted first and taken out of the later listing, so leftovers
  // of other runs do not disturb the comparison.
  const std::set<fs::path> before = BlockFiles();
  Select(Grid, 1, 1, 2, 2);
  Grid->CopyToClipboard();
  const std::string first = BlockPath();
  Grid->CopyToClipboard();
  const std::string second = BlockPath();
  EXPECT_NE(first, second);
  // The second copy empties the clipboard, and with that the file of the first copy must go.
  EXPECT_FALSE(fs::exists(win::Wide(first)));
  std::set<fs::path> now = BlockFiles();
  for (const auto& p : before) now.erase(p);
  EXPECT_EQ(now, (std::set<fs::path>{fs::path(win::Wide(second))}));
  OfferText(L"other");  // another program empties the clipboard
  EXPECT_FALSE(fs::exists(win::Wide(second)));
}

TEST_F(GridClip, AFailedSaveLeavesNoFileAndTheClipboardEmptied) {
  Make(10, 6);
  // Some text is offered first, so that a count of zero formats shows that the copy itself emptied
  // the clipboard.
  OfferText(L"before");
  const std::set<fs::path> before = BlockFiles();
  Select(Grid, 1, 1, 2, 2);
  // Two rounds with a different write chosen to fail; neither may leave a partly written file
  // behind.
  for (int write = 1; write <= 2; ++write) {
    SCOPED_TRACE(write);
    {
      AFaultPlatform faults;
      faults.failWrite = write;
      Grid->CopyToClipboard();
    }
    // Checked after the inner block has ended, when the fault object no longer exists.
    EXPECT_EQ(BlockFiles(), before);
    EXPECT_EQ(::CountClipboardFormats(), 0);
  }
}

// Without a selection the current cell is copied as Unicode text, and Windows derives CF_TEXT from
// it on request.
TEST_F(GridClip, ACellGoesOutAsUnicodeTextThatOtherProgramsAlsoReadAsText) {
  Make(10, 6);
  Grid->Texts[TTestGrid::Key(2, 3)] = "\xCF\xF0\xE8\xE2\xE5\xF2, world";  // "Привет, world"
  SetCurrent(Grid, 2, 3);
  Grid->SetFocus();
  Tap(VK_INSERT, {VK_CONTROL});
  EXPECT_EQ(ReadUnicode(), L"Привет, world");
  const std::string ansi = Read(CF_TEXT);
  // The expected bytes are made with the system's own ANSI code page, because a page without
  // Cyrillic gives substitute characters instead of the letters.
  char expected[64] = {};
  ::WideCharToMultiByte(CP_ACP, 0, L"Привет, world", -1, expected, sizeof expected, nullptr, nullptr);
  EXPECT_EQ(ansi.substr(0, ansi.find('\0')), expected);
}

TEST_F(GridClip, TextFromOtherProgramsIsPastedIn1251AndCut) {
  // The longer text offers 300 letters and expects 254. The text with an end offers six characters
  // with a zero after the second and expects only "ab".
  struct Case {
    const char* what;
    std::function<void()> offer;
    std::string pasted;
  } cases[] = {
      {"unicode Cyrillic", [] { OfferText(L"Ёжик «в» тумане"); }, "\xA8\xE6\xE8\xEA \xAB\xE2\xBB \xF2\xF3\xEC\xE0\xED\xE5"},
      {"ANSI text", [] { Offer(CF_TEXT, "plain", 6); }, "plain"},
      {"longer than a cell", [] { OfferText(std::wstring(300, L'ж')); }, std::string(254, '\xE6')},
      {"up to its end", [] { Offer(CF_UNICODETEXT, L"ab\0cd", 12); }, "ab"},
      {"past 16383 characters", [] {
         // These 20,000 characters are offered without a closing zero, so the size of the block
         // has to bound the reading; the paste is cut to 254 as usual.
         std::wstring text(20000, L'x');
         Offer(CF_UNICODETEXT, text.data(), text.size() * 2);
       }, std::string(254, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new grid, so its list of puts holds that case alone.
    Make(10, 6);
    Grid->ReadOnlyRef() = 0;
    SetCurrent(Grid, 3, 2);
    c.offer();
    Grid->PasteFromClipboard();
    EXPECT_EQ(PutsOf(Grid), (Puts{{3, 2, c.pasted}}));
    // Called by hand to drop this case's grid. The test framework calls it once more after the
    // last case, so TearDown must cope with a second call.
    TearDown();
  }
}

TEST_F(GridClip, AReadOnlyGridRefusesAPaste) {
  Make(10, 6);
  // The test relies on the fixture's default and checks it first; otherwise an empty list of puts
  // would prove little.
  ASSERT_EQ(Grid->ReadOnlyRef(), 1);
  OfferText(L"text");
  Grid->SetFocus();
  Tap(VK_INSERT, {VK_SHIFT});
  // The second half repeats the refusal with a block instead of text. Copying works on a read-only
  // grid too.
  Select(Grid, 1, 1, 1, 2);
  Grid->CopyToClipboard();
  Grid->PasteFromClipboard();
  EXPECT_TRUE(Grid->Puts.empty());
}

// Each refused path differs from an acceptable one in a single respect. Several lead to a copy of
// a sound file, so only the name or the place can be the reason that nothing is pasted.
TEST_F(GridClip, BlocksThatNameAnythingButASoundBlockFilePasteNothing) {
  Make(10, 6);
  Select(Grid, 1, 1, 2, 2);
  Grid->CopyToClipboard();
  const std::string good = BlockPath();
  const std::string folder = win::Narrow(Folder().wstring());
  // A sound file elsewhere, a folder and a damaged file with block-file names.
  fs::copy_file(win::Wide(good), "1234.tmp", fs::copy_options::overwrite_existing);
  const std::string elsewhere = win::Narrow(fs::absolute("1234.tmp").wstring());
  fs::create_directories(win::Wide(folder + "\\abc.tmp"));
  {
    std::ofstream damaged(fs::path(win::Wide(folder + "\\ab1.tmp")), std::ios::binary);
    // The record announces 8 bytes: 2 rows, 2 columns, 1 item and growth step 1, so one item
    // stands where four are needed. The explicit length of 20 is required because the literal
    // contains zeros.
    damaged << std::string("\x08\0\0\0\xFF\xFF\xFF\xFF\x02\0\x02\0\x01\0\x01\0\xFF\xFF\xFF\xFF", 20);
  }
  fs::copy_file(win::Wide(good), win::Wide(folder + "\\copy.dat"), fs::copy_options::overwrite_existing);
  fs::copy_file(win::Wide(good), win::Wide(folder + "\\g1.tmp"), fs::copy_options::overwrite_existing);
  // A sound block that no grid owns: the grid's own goes once the clipboard lets go of it.
  const std::string sound = folder + "\\beef.tmp";
  fs::copy_file(win::Wide(good), win::Wide(sound), fs::copy_options::overwrite_existing);
  const struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"outside the folder", elsewhere},
      {"a folder", folder + "\\abc.tmp"},
      {"a damaged file", folder + "\\ab1.tmp"},
      {"another name", folder + "\\copy.dat"},
      {"not hex digits", folder + "\\g1.tmp"},
      {"up and back", folder + "\\..\\gridex30\\beef.tmp"},
      {"no end within the block", good + std::string(144, 'x')},
      {"missing", folder + "\\fffe.tmp"},
  };
  TTestGrid* target = MakeTarget(5, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first offer empties the clipboard, and the grid's own file `good` goes with it; the
    // copies made above stay usable.
    OfferPath(c.path);
    target->PasteFromClipboard();
    EXPECT_TRUE(target->Puts.empty());
  }
  // The same target now takes a sound block, 2 x 2 cells, which shows that the refusals came from
  // the paths and not from the grid.
  OfferPath(sound);
  target->PasteFromClipboard();
  EXPECT_EQ(target->Puts.size(), 4u);
  EXPECT_FALSE(fs::exists(win::Wide(good)));
  target->Destroy();
  delete target;
  // These files belong to no grid, so the test removes them itself.
  fs::remove(win::Wide(folder + "\\abc.tmp"));
  fs::remove(win::Wide(folder + "\\ab1.tmp"));
  fs::remove(win::Wide(folder + "\\copy.dat"));
  fs::remove(win::Wide(folder + "\\g1.tmp"));
  fs::remove(win::Wide(sound));
}

// ---- Two processes: the peer program copies or pastes with a grid of its own ----

fs::path Peer() {
  // The peer program is expected in the same folder as the test program.
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(self).parent_path() / L"gxclip_peer.exe";
}

DWORD RunPeer(const std::wstring& arguments) {
  // The program path is quoted because it may contain spaces. The line is a local string because
  // CreateProcessW may write into the buffer it gets.
  std::wstring line = L"\"" + Peer().wstring() + L"\" " + arguments;
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
    return DWORD(-1);
  // The peer's clipboard calls may wait for this thread's windows: keep pumping.
  PumpUntil([&] { return ::WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }, 20000);
  // If the wait ended while the peer was still running, the exit code is STILL_ACTIVE, which is
  // not 0, so the callers' check fails.
  DWORD code = DWORD(-1);
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return code;
}

// Covers both directions: the peer copies and this process pastes, then the other way round.
TEST_F(GridClip, BlocksGoBetweenTwoProcesses) {
  Make(10, 6);
  // The peer copies rows 1 and 2, columns 2 and 3 of its "p<row>c<col>" table and ends.
  ASSERT_EQ(RunPeer(L"copy"), 0u);
  // The peer has already ended, so its block has to outlive the program that copied it.
  TTestGrid* target = MakeTarget(5, 3);
  SetCurrent(target, 2, 1);
  target->PasteFromClipboard();
  // The block's first cell, row 1 and column 2 in the peer, lands on row 2 and column 1 here; the
  // others keep their distance from it.
  EXPECT_EQ(PutsOf(target), (Puts{{2, 1, "p1c2"}, {2, 2, "p1c3"}, {3, 1, "\xCF\xF0\xE8\xE2\xE5\xF2"}, {3, 2, "p2c3"}}));
  target->Destroy();
  delete target;

  Grid->Texts[TTestGrid::Key(5, 5)] = "\xDF\xE1\xEB\xEE\xEA\xEE";  // "Яблоко"
  // Rows 5 and 6, columns 4 and 5 arrive in the peer as rows 1 and 2, columns 1 and 2.
  Select(Grid, 5, 4, 6, 5);
  Grid->CopyToClipboard();
  // The peer pastes at its first cell and writes its puts as "row col text" lines in UTF-8.
  ASSERT_EQ(RunPeer(L"paste peer_puts.txt"), 0u);
  // The relative name works because the peer was started without a folder of its own and so shares
  // this process's working folder.
  std::ifstream puts("peer_puts.txt");
  std::string all((std::istreambuf_iterator<char>(puts)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "1 1 r5c4\n1 2 Яблоко\n2 1 r6c4\n2 2 r6c5\n");
}

}  // namespace
