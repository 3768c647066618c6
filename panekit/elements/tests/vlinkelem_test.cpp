// The linked-file field: its menus by the path's form, the double click, a real file drop,
// the conversions, detaching, new files from templates, Notepad and the 100 ms timer, with
// a test file type registered for the probe program.
#include <shlobj.h>

#include "field_fixture.h"
#include "clockkit.h"
#include "link_test_win.h"
#include "vlinkelem.h"
#include "vlinkfile.h"
#include "wintext.h"

namespace {

using namespace linktest;

// "Открыть существующий файл:", "Создать новый файл:", "Информация...", "Внимание!",
// "Все в порядке!", "Неудача!", "Отсоединение файла" in code page 1251.
const std::string kOpenTitle =
    "\xCE\xF2\xEA\xF0\xFB\xF2\xFC \xF1\xF3\xF9\xE5\xF1\xF2\xE2\xF3\xFE\xF9\xE8\xE9 \xF4\xE0\xE9\xEB:";
const std::string kCreateTitle = "\xD1\xEE\xE7\xE4\xE0\xF2\xFC \xED\xEE\xE2\xFB\xE9 \xF4\xE0\xE9\xEB:";
const std::string kInfo = "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF...";
const std::string kAttention = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!";
const std::string kAllRight = "\xC2\xF1\xE5 \xE2 \xEF\xEE\xF0\xFF\xE4\xEA\xE5!";
const std::string kFailure = "\xCD\xE5\xF3\xE4\xE0\xF7\xE0!";
const std::string kRemoving = "\xCE\xF2\xF1\xEE\xE5\xE4\xE8\xED\xE5\xED\xE8\xE5 \xF4\xE0\xE9\xEB\xE0";
// "Привет" in 1251 and in 866.
const FileBytes kWinText{0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2};
// The conversion test writes one of these arrays to a file and expects the other back, byte for
// byte, so both must spell the same six letters.
const FileBytes kDosText{0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2};

// A copy of one menu line that stays valid after the menu is closed. GetMenuItemID gives -1 for a
// line that opens a pop-up, so id then holds 0xFFFFFFFF.
struct MenuItem {
  uint id;
  std::string text;
  bool grey;
  std::vector<std::string> sub;  // the texts of a pop-up's items
};

// Reads a menu by position, calling itself for a pop-up and keeping the texts of that pop-up's own
// lines; anything nested deeper is dropped. With a null menu the count is -1, the loop doesn't run
// and the list is empty.
std::vector<MenuItem> Items(HMENU menu) {
  std::vector<MenuItem> items;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    wchar_t text[300] = {};
    ::GetMenuStringW(menu, UINT(i), text, 300, MF_BYPOSITION);
    // For a line with a pop-up the state also carries the number of its items in the high byte, so
    // the grey bit is masked out rather than comparing the whole value.
    MenuItem item{::GetMenuItemID(menu, i), win::Narrow(text), (::GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_GRAYED) != 0, {}};
    if (HMENU sub = ::GetSubMenu(menu, i))
      for (const MenuItem& s : Items(sub)) item.sub.push_back(s.text);
    items.push_back(item);
  }
  return items;
}

// The items of the next pop-up menu this thread tracks; the menu is then closed.
class MenuReader {
 public:
  // Tracking a menu runs a message loop of its own, and the test gets no turn until it ends. A
  // thread timer with a callback is still dispatched by that loop, so the reading happens there,
  // every 50 ms until a menu shows up.
  MenuReader() {
    Current() = this;
    timer = ::SetTimer(nullptr, 0, 50, &Tick);
  }
  ~MenuReader() {
    ::KillTimer(nullptr, timer);
    Current() = nullptr;
  }
  std::vector<MenuItem> items;
  bool seen = false;

 private:
  // A timer callback gets no pointer to its object, so the live reader is kept here. One reader at
  // a time: a second would take the first one's place, and its destructor would leave null behind.
  static MenuReader*& Current() {
    static MenuReader* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND h, LPARAM out) {
      wchar_t cls[16] = {};
      ::GetClassNameW(h, cls, 16);
      // #32768 is the window class of system menus. Returning FALSE stops the enumeration at the
      // first visible one.
      if (std::wstring(cls) != L"#32768" || !::IsWindowVisible(h)) return TRUE;
      *reinterpret_cast<HWND*>(out) = h;
      return FALSE;
    }, reinterpret_cast<LPARAM>(&found));
    // With no menu yet, the next tick looks again; once a menu has been read, later ticks leave
    // everything alone.
    if (!found || !Current() || Current()->seen) return;
    Current()->seen = true;
    // The lines are copied before EndMenu, because the menu's owner may destroy the handle as soon
    // as tracking ends.
    Current()->items = Items(reinterpret_cast<HMENU>(::SendMessageW(found, MN_GETHMENU, 0, 0)));
    ::EndMenu();
  }
  UINT_PTR timer = 0;
};

// Answers the dialogs and boxes this thread opens, one after another, with the buttons
// given, recording each one's caption and text (a system box's or a markup box's).
class Answers {
 public:
  // Create it before the action that opens the dialog: a modal dialog returns control only after
  // this timer has pressed a button. The fill function is called for the first dialog alone,
  // whatever the number of buttons.
  explicit Answers(std::vector<int> buttons, std::function<void(HWND)> fill = nullptr)
      : buttons(std::move(buttons)), fill(std::move(fill)) {
    Current() = this;
    timer = ::SetTimer(nullptr, 0, 50, &Tick);
  }
  ~Answers() {
    ::KillTimer(nullptr, timer);
    Current() = nullptr;
  }
  // The captions count the dialogs answered so far. Once there is one for each button, further
  // dialogs are left untouched.
  bool Done() const { return captions.size() >= buttons.size(); }
  std::vector<std::string> captions, texts;

 private:
  static Answers*& Current() {
    static Answers* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Answers* a = Current();
    HWND d = FindVisibleDialog();
    // A dialog can stay visible for a while after its button is pressed. Without the check against
    // the last one, the next tick would record it again and use up the button meant for its
    // successor.
    if (!a || !d || d == a->last || a->Done()) return;
    a->last = d;
    a->captions.push_back(win::GetText(d));
    // A system message box gives its text the id 0xFFFF; other dialogs are tried at 100. If
    // neither control exists an empty text is stored, so texts and captions keep matching indexes.
    HWND text = ::GetDlgItem(d, 0xFFFF) ? ::GetDlgItem(d, 0xFFFF) : ::GetDlgItem(d, 100);
    a->texts.push_back(text ? win::GetText(text) : "");
    // The caption is already pushed, so a size of 1 means the first dialog. Filling comes before
    // the click, or the dialog would close without the typed name.
    if (a->fill && a->captions.size() == 1) a->fill(d);
    // With {IDYES, IDOK} the first dialog makes the size 1 and gets buttons[0], the second makes
    // it 2 and gets buttons[1].
    ClickButton(d, a->buttons[a->captions.size() - 1]);
  }
  std::vector<int> buttons;
  std::function<void(HWND)> fill;
  HWND last = nullptr;
  UINT_PTR timer = 0;
};

// The input goes to whatever lies under the cursor, so MouseTo has to come first. The condition
// below never holds, which makes the pump run for its full 60 ms.
void RightButton(bool down) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
  ::SendInput(1, &in, sizeof in);
  PumpUntil([] { return false; }, 60);
}

// A drop of one file, as the shell sends it.
HGLOBAL DropOf(const std::wstring& name) {
  // Room for the header, the name and two terminators: one ends the name, the other the list. GHND
  // clears the block, so neither has to be written. For "a.kdt" this is 20 + 7 * 2 = 34 bytes.
  const size_t bytes = sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t);
  HGLOBAL memory = ::GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  // The offset of the names from the start of the block; they follow the header directly, and
  // fWide marks them as UTF-16.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), name.c_str(), name.size() * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  // The block isn't freed here. It travels with WM_DROPFILES, and by the shell's convention the
  // receiver releases it with DragFinish.
  return memory;
}

}  // namespace

// Builds one form with a single linked-file field in View and drives it by real mouse input or by
// WM_COMMAND. The folders, registry keys and the template are laid out in SetUp; the registry
// changes are undone in TearDown.
class LinkFieldTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    VFormWindow::SetElemMaker(kElemLink, &VLinkedFileElem::Make);
    Base = CurrentFolder() + "fieldwork\\";
    Settings->LinkPath = (Base + "LINK\\").c_str();
    Settings->PicturePath = (Base + "PICS\\").c_str();
    Settings->ShellNewPath = (Base + "LINK\\SHELLNEW\\").c_str();
    for (const char* folder : {"fieldwork/LINK/SHELLNEW", "fieldwork/PICS", "fieldwork/OUT DIR"})
      std::filesystem::create_directories(folder);
    // Three recognisable bytes, so a test can tell a file copied from this template from an empty
    // one.
    ASSERT_TRUE(PutBytes(Base + "LINK\\SHELLNEW\\winword.doc", {'D', 'O', 'C'}));
    const std::string probe = "\"" + Probe() + "\"";
    // The extension points to a type whose commands start the probe with the verb as first
    // argument, so the log tells opening from printing. The quotes around %1 keep a path with
    // spaces in one piece.
    SetKey(".kdt", "KdLinkField.T");
    SetKey("KdLinkField.T\\shell\\open\\command", probe + " open \"%1\"");
    SetKey("KdLinkField.T\\shell\\print\\command", probe + " print \"%1\"");
    wchar_t old[100] = {};
    LONG size = sizeof old;
    // The machine may have its own .doc type. It has to be read before the key is overwritten
    // below, and TearDown either puts it back or deletes the key if there was none.
    HadDoc = ::RegQueryValueW(HKEY_CLASSES_ROOT, L".doc", old, &size) == ERROR_SUCCESS;
    OldDoc = win::Narrow(old);
    SetKey(".doc", "KdLinkField.T");
  }
  void TearDown() override {
    // The field goes before the keys it may look up. Tests that have already deleted the view set
    // the pointer to null, and deleting null does nothing.
    delete View;
    View = nullptr;
    if (HadDoc) SetKey(".doc", OldDoc);
    else DeleteKey(".doc");
    DeleteKey(".kdt");
    DeleteKey("KdLinkField.T");
    FieldTest::TearDown();
  }
  // Overwrites View without deleting the old one, so a test that calls it again must delete View
  // first.
  VLinkedFileElem* Make(const std::string& path, int kind = kViewDocument) {
    VFormInfo* form = Form(1);
    form->Flags |= kFormPU;
    auto* info = new VLinkedFileInfo(VPoint(10, 10), VPoint(130, 90));
    info->Name = "link";
    info->Path = path.c_str();
    // Handlers are attached so that Count can tell how often the events came: the tests see 0x16
    // on a change of the file, 0x39 on a double click and 0x3A on the menu.
    for (int event : {0x16, 0x39, 0x3A}) Handler(info, event);
    form->AddElem(info);
    View = MakeView(kind, form);
    return Field();
  }
  // Looked up anew on each call, because tests replace the view in mid-course; a stored pointer
  // would outlive its element.
  VLinkedFileElem* Field() { return dynamic_cast<VLinkedFileElem*>(View->Canvas->FindElem("link")); }
  std::string Path() { return Field()->Link()->Path.Val(); }
  void DoubleClick() {
    MouseTo(At(Field(), 20, 20));
    for (int i = 0; i < 2; ++i) MouseButton(true), MouseButton(false);
    PumpUntil([] { return false; }, 200);
  }
  // The reader must exist before the button goes down, since the menu's loop may hold control from
  // then on. If no menu appears within 3 seconds the list comes back empty. The release is sent in
  // either case, so the button isn't left pressed for the next step.
  std::vector<MenuItem> RightClick() {
    MenuReader reader;
    MouseTo(At(Field(), 20, 20));
    RightButton(true);
    PumpUntil([&] { return reader.seen; }, 3000);
    RightButton(false);
    PumpPending();
    return reader.items;
  }
  // SendMessage returns after the command has been handled, including any modal dialogs it opened,
  // so their answers must be prepared beforehand. The pump then delivers what was merely posted.
  void Command(uint id) {
    Field()->SendMessage(WM_COMMAND, id, 0);
    PumpPending();
  }
  // Runs the command while the first dialog it opens is answered with `button`; its caption.
  std::string CommandAnswering(uint id, int button, const std::function<void(HWND)>& fill = nullptr) {
    Answers answers({button}, fill);
    Command(id);
    PumpPending();
    // An empty result means no dialog was answered, so comparing with a caption also proves that
    // one appeared.
    return answers.captions.empty() ? "" : answers.captions[0];
  }
  std::string Base, OldDoc;
  bool HadDoc = false;
  TestView* View = nullptr;
};

// A path that names no file gives the short menu, with 1059, the new file, grey when the pattern
// leaves the type open. A path to a file gives seven lines; if that file is missing, 1057 and 1058
// turn grey while the others stay usable.
TEST_F(LinkFieldTest, TheMenuFollowsThePathsForm) {
  ASSERT_TRUE(PutBytes(Base + "OUT DIR\\A B.KDT", {'1', '2', '3', '4', '5'}));
  struct Row {
    std::string path;
    std::vector<uint> ids;    // in order; 0 for a pop-up
    std::vector<uint> grey;
  } rows[] = {
      {"", {1060, 1059}, {}},
      {"*.DOC", {1060, 1059}, {}},
      {"*.*", {1060, 1059}, {1059}},
      {"REPORT.*", {1060, 1059}, {1059}},
      {Base + "OUT DIR\\A B.KDT", {1057, 1056, 1058, 0xFFFFFFFF, 1129, 1130, 0xFFFFFFFF}, {}},
      {Base + "OUT DIR\\MISSING.KDT", {1057, 1056, 1058, 0xFFFFFFFF, 1129, 1130, 0xFFFFFFFF}, {1057, 1058}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    delete View;
    Make(row.path);
    const int before = Count(0x3A);
    const std::vector<MenuItem> items = RightClick();
    std::vector<uint> ids, grey;
    for (const MenuItem& item : items) {
      ids.push_back(item.id);
      if (item.grey) grey.push_back(item.id);
    }
    EXPECT_EQ(ids, row.ids);
    EXPECT_EQ(grey, row.grey);
    EXPECT_EQ(Count(0x3A), before + 1);
    // The short menus have no information pop-up to look into.
    if (row.ids.size() < 7) continue;
    EXPECT_EQ(items.back().text, kInfo);
    std::vector<std::string> lines{"\xC8\xEC\xFF \xF4\xE0\xE9\xEB\xE0 : " + row.path};
    // The size line is expected for the file that exists, which here is the row with nothing grey;
    // its five bytes were written at the top of the test.
    if (row.grey.empty()) lines.push_back("\xD0\xE0\xE7\xEC\xE5\xF0 \xF4\xE0\xE9\xEB\xE0 : 5 \xE1\xE0\xE9\xF2");
    EXPECT_EQ(items.back().sub, lines);
  }
}

// The path contains a space, so finding it whole in the log shows that it reached the command as
// one argument.
TEST_F(LinkFieldTest, PrintRunsTheTypesPrintCommandWithThePath) {
  ProbeLog log;
  const std::string file = Base + "OUT DIR\\A B.KDT";
  ASSERT_TRUE(PutBytes(file, {'p'}));
  Make(file);
  Command(1058);
  EXPECT_EQ(log.WaitFor(1), std::vector<std::string>{"args|print|" + file});
}

TEST_F(LinkFieldTest, OnlyTheDesignerDisablesItAndItIsStillPaintedAsEnabled) {
  const std::string file = Base + "OUT DIR\\A B.KDT";
  ASSERT_TRUE(PutBytes(file, {'d'}));
  Make(file);
  Field()->SetEnableState(0);
  EXPECT_TRUE(Field()->IsWindowEnabled()) << "outside the designer the request changes nothing";
  EXPECT_EQ(Field()->Info->Attr.Style & WS_DISABLED, 0u);

  delete View;
  Make(file, kViewDesigner);
  // On a white ground any pixel of another colour must have been drawn by the field, which the
  // count at the end relies on.
  Field()->Info->BkColor = RGB(255, 255, 255);
  HWND window = Field()->GetHandle();
  // UpdateWindow paints at once, so the pixels read next belong to the state just set.
  auto shot = [&] {
    Field()->Invalidate(true);
    ::UpdateWindow(window);
    return ClientPixels(window);
  };
  Field()->SetEnableState(1);
  EXPECT_TRUE(Field()->IsWindowEnabled());
  const std::vector<uint32_t> enabled = shot();
  Field()->SetEnableState(0);
  EXPECT_FALSE(Field()->IsWindowEnabled());
  EXPECT_NE(Field()->Info->Attr.Style & WS_DISABLED, 0u);
  const std::vector<uint32_t> disabled = shot();
  EXPECT_FALSE(Field()->IsWindowEnabled()) << "disabled again after the paint";
  EXPECT_EQ(disabled, enabled);
  // Two blank pictures would be equal as well, so the count of coloured pixels guards the
  // comparison above. The mask drops the top byte, which is no part of the colour.
  const auto drawn = std::count_if(disabled.begin(), disabled.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0xFFFFFF; });
  EXPECT_GT(drawn, 50) << "the icon and the name are painted";
}

// Walks through the outcomes of a double click: an existing file of a known type is started, "*.*"
// brings up the file choice, a missing file is reported, and a file without a program leads to a
// question about Notepad.
TEST_F(LinkFieldTest, DoubleClickOpensPicksOrReports) {
  ProbeLog log;
  const std::string file = Base + "OUT DIR\\A B.KDT";
  ASSERT_TRUE(PutBytes(file, {'x'}));
  Make(file);
  DoubleClick();
  EXPECT_EQ(log.WaitFor(1), std::vector<std::string>{"args|open|" + file});
  EXPECT_EQ(Count(0x39), 1);

  delete View;
  Make("*.*");
  {
    // The inner block ends this object before the next one is made, since both share the single
    // Current slot.
    Answers answers({IDCANCEL});
    DoubleClick();
    PumpUntil([&] { return answers.Done(); }, 3000);
    PumpPending();
    EXPECT_EQ(answers.captions, std::vector<std::string>{kOpenTitle});
  }
  EXPECT_EQ(Path(), "*.*");
  // The event may arrive after the dialog is gone, so it gets up to a second; the exact count then
  // rules out a second report.
  PumpUntil([this] { return Count(0x16) >= 1; }, 1000);
  EXPECT_EQ(Count(0x16), 1) << "a cancelled choice still reports a change";
  EXPECT_EQ(View->Canvas->Modified, 1);

  for (const std::string& path : {std::string("REPORT.*"), Base + "OUT DIR\\NONE.ZZQ"}) {
    delete View;
    Make(path);
    Answers boxes({IDOK});
    DoubleClick();
    PumpUntil([&] { return boxes.Done(); }, 3000);
    PumpPending();
    ASSERT_EQ(boxes.texts.size(), 1u) << path;
    EXPECT_NE(boxes.texts[0].find(path), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find("\xED\xE5 \xED\xE0\xE9\xE4\xE5\xED!"), std::string::npos) << "not found";
  }

  // The same path was reported as not found a moment ago. Now that the file exists, the double
  // click gets as far as looking for a program and finds none for .ZZQ.
  ASSERT_TRUE(PutBytes(Base + "OUT DIR\\NONE.ZZQ", {'x'}));
  delete View;
  Make(Base + "OUT DIR\\NONE.ZZQ");
  Answers answers({IDNO});
  DoubleClick();
  PumpUntil([&] { return answers.Done(); }, 3000);
  PumpPending();
  EXPECT_EQ(answers.captions, std::vector<std::string>{kAttention}) << "no program for the type: Notepad is offered";
}

// The rows run on one field and build on each other: a refused drop must leave the path of the row
// before it, so the last two expect the result of the third.
TEST_F(LinkFieldTest, ADroppedFileBecomesTheFile) {
  Make("");
  AString upper(Base.c_str());
  // The expected folder is raised with AString's own Upper, so it also matches if the current
  // folder has letters beyond Latin.
  upper.Upper();
  const std::string base = upper.Val();
  struct Row {
    std::wstring dropped;
    std::string path;
  } rows[] = {
      {win::Wide(Base + "out dir\\a b.kdt"), base + "OUT DIR\\A B.KDT"},
      {win::Wide(Base + "pics\\photo.kdt"), "PHOTO.KDT"},  // directly in the pictures folder: bare
      {win::Wide(Base + "pics\\sub\\photo.kdt"), base + "PICS\\SUB\\PHOTO.KDT"},
      {win::Wide(Base) + L"\u4E2D.kdt", base + "PICS\\SUB\\PHOTO.KDT"},  // outside 1251: nothing
      {win::Wide(Base) + std::wstring(300, L'a'), base + "PICS\\SUB\\PHOTO.KDT"},  // too long
  };
  for (const Row& row : rows) {
    Field()->PostMessage(WM_DROPFILES, WPARAM(DropOf(row.dropped)), 0);
    PumpPending();
    EXPECT_EQ(Path(), row.path) << win::Narrow(row.dropped);
    EXPECT_NE(Field()->GetHandle(), nullptr);
  }
  // Three drops are accepted and two refused, and a refused one reports no change.
  EXPECT_EQ(Count(0x16), 3);
}

// Command 1127 turns 1251 text into 866 and 1128 turns it back. A .TXT file is converted straight
// away, while another type first brings a question.
TEST_F(LinkFieldTest, ConvertsTextFilesAndAsksForOthers) {
  const std::string text = Base + "OUT DIR\\NOTE.TXT";
  ASSERT_TRUE(PutBytes(text, kWinText));
  Make(text);
  EXPECT_EQ(CommandAnswering(1127, IDOK), kAllRight) << "upper-case .TXT asks nothing";
  EXPECT_EQ(GetBytes(text), kDosText);
  EXPECT_EQ(CommandAnswering(1128, IDOK), kAllRight);
  EXPECT_EQ(GetBytes(text), kWinText);

  const std::string other = Base + "OUT DIR\\DATA.KDT";
  ASSERT_TRUE(PutBytes(other, kWinText));
  delete View;
  Make(other);
  EXPECT_EQ(CommandAnswering(1127, IDNO), kAttention);
  EXPECT_EQ(GetBytes(other), kWinText) << "No leaves the file";
  std::filesystem::remove(NativePath(other));
  // The first answer agrees to convert a type that isn't text, the second closes the failure box
  // that follows because the file was removed above.
  Answers answers({IDYES, IDOK});
  Command(1127);
  EXPECT_EQ(answers.captions, (std::vector<std::string>{kAttention, kFailure})) << "a missing file is reported";
}

// Detaching empties the path in either case, but the file itself is deleted only if it lies in the
// link folder and the question is answered with OK. Cancel keeps both.
TEST_F(LinkFieldTest, DetachingDeletesOnlyLinkFolderFilesAfterAsking) {
  const std::string outside = Base + "OUT DIR\\KEEP.KDT";
  ASSERT_TRUE(PutBytes(outside, {'k'}));
  Make(outside);
  {
    BoxRecorder none;
    Command(1130);
    EXPECT_TRUE(none.boxes.empty()) << "a file outside the link folder goes without a question";
  }
  EXPECT_EQ(Path(), "");
  EXPECT_TRUE(IsFile(outside));

  const std::string inside = Base + "LINK\\GONE.KDT";
  ASSERT_TRUE(PutBytes(inside, {'g'}));
  delete View;
  Make(inside);
  EXPECT_EQ(CommandAnswering(1130, IDCANCEL), kRemoving);
  EXPECT_EQ(Path(), inside);
  EXPECT_TRUE(IsFile(inside));
  EXPECT_EQ(CommandAnswering(1130, IDOK), kRemoving);
  EXPECT_EQ(Path(), "");
  EXPECT_FALSE(IsFile(inside));

  // The text begins with the link folder, yet "LINK\..\OUT DIR" comes out as "OUT DIR". A plain
  // comparison of prefixes would ask about KEEP.KDT and could delete a file outside.
  const std::string sneaky = Base + "LINK\\..\\OUT DIR\\KEEP.KDT";  // resolves outside
  delete View;
  Make(sneaky);
  BoxRecorder quiet;
  Command(1130);
  EXPECT_TRUE(quiet.boxes.empty());
  EXPECT_TRUE(IsFile(outside));
}

TEST_F(LinkFieldTest, NewFilesComeFromTemplatesUnderFreeNames) {
  ProbeLog log;
  auto type = [](const char* name) {
    return [name](HWND d) {
      // The name may sit in either of these controls, depending on the dialog's form; setting a
      // text for an id that is absent simply fails.
      for (int id : {0x480, 0x47C}) ::SetDlgItemTextW(d, id, win::Wide(name).c_str());
    };
  };
  Make("*.DOC");
  // The typed folder and type are both dropped: "C:\elsewhere\report.txt" with the pattern "*.DOC"
  // becomes report.DOC in the link folder.
  EXPECT_EQ(CommandAnswering(1059, IDOK, type("C:\\elsewhere\\report.txt")), kCreateTitle);
  const std::string made = Base + "LINK\\report.DOC";
  EXPECT_EQ(Path(), made) << "the pattern's type in the link folder";
  EXPECT_EQ(GetBytes(made), (FileBytes{'D', 'O', 'C'})) << "the template of the new file's type";
  EXPECT_EQ(log.WaitFor(1), std::vector<std::string>{"args|open|" + made});

  delete View;
  Make("*.DOC");
  // The first report.DOC still exists, so the new file moves to the subfolder uni0 and the old one
  // must keep its three bytes.
  CommandAnswering(1059, IDOK, type("report"));
  EXPECT_EQ(Path(), Base + "LINK\\uni0\\report.DOC") << "a taken name is never overwritten";
  EXPECT_EQ(GetBytes(made), (FileBytes{'D', 'O', 'C'}));

  delete View;
  Make("*.KDT");
  CommandAnswering(1059, IDOK, type("plain"));
  EXPECT_EQ(Path(), Base + "LINK\\plain.KDT");
  EXPECT_TRUE(GetBytes(Base + "LINK\\plain.KDT").empty()) << "no template: an empty file";

  std::filesystem::remove(NativePath(Base + "LINK\\SHELLNEW\\winword.doc"));
  delete View;
  Make("*.DOC");
  // The name is typed into the first dialog; the second OK closes the message that comes when the
  // template can't be copied. The field then keeps its pattern, and no half-made file may remain.
  Answers answers({IDOK, IDOK}, type("lost"));
  Command(1059);
  EXPECT_EQ(answers.captions.size(), 2u) << "the copy's failure is reported";
  EXPECT_EQ(Path(), "*.DOC") << "nothing is linked";
  EXPECT_FALSE(IsFile(Base + "LINK\\lost.DOC"));
}

TEST_F(LinkFieldTest, NotepadGetsThePathAsOneArgument) {
  ProbeLog log;
  const std::string notepad = BinFolder() + "notepad.exe";  // found first, beside the program
  ASSERT_TRUE(::CopyFileW(win::Wide(Probe()).c_str(), win::Wide(notepad).c_str(), FALSE));
  // Quotes, an ampersand and a percent pair would be split or expanded if the line went through a
  // command shell or were quoted carelessly. The file is never created, as the command line alone
  // is under test.
  const std::string file = Base + "OUT DIR\\a b & \"c\" %PATH%.txt";
  Make(file);
  Command(1056);
  // The second start waits for the first one's line: two processes may log in either order.
  EXPECT_EQ(log.WaitFor(1), std::vector<std::string>{"args|" + file});
  delete View;
  Make("PHOTO.KDT");
  Command(1056);
  EXPECT_EQ(log.WaitFor(2), (std::vector<std::string>{"args|" + file, "args|" + Base + "PICS\\PHOTO.KDT"}));
  // A program file can't be deleted while it runs, so the second copy gets time to exit.
  PumpUntil([] { return false; }, 300);
  ::DeleteFileW(win::Wide(notepad).c_str());
}

TEST_F(LinkFieldTest, TheTimerFiresEvery100msAndStopsWithTheWindow) {
  Make("");
  Handler(Field()->Info, 0x3D);
  // Kept in a local because the clock is asked about this handle again after the field is gone.
  HWND window = Field()->GetHandle();
  CClockkit* clock = GETCLOCKKIT();
  EXPECT_EQ(clock->SetTimeOut(window, 100, 0), 100ul) << "the logical timer runs";
  PumpUntil([this] { return Count(0x3D) >= 3; }, 2000);
  EXPECT_GE(Count(0x3D), 3);
  delete View;  // destroyed without the close check
  // TearDown deletes View too, so the pointer must not keep the old address.
  View = nullptr;
  PumpPending();
  // The same call gave 100 while the timer ran; 0 shows that nothing is left for the destroyed
  // window.
  EXPECT_EQ(clock->SetTimeOut(window, 100, 0), 0ul);
}

TEST_F(LinkFieldTest, FocusInvertsTheFieldAndSaveAsCopiesTheFile) {
  const std::string file = Base + "OUT DIR\\A B.KDT";
  ASSERT_TRUE(PutBytes(file, {'a', 'b'}));
  Make(file);
  Field()->Info->BkColor = RGB(255, 255, 255);
  // Repaints the field and reads one pixel near its lower left corner, expected to show bare
  // ground: white normally, black once the field is inverted.
  auto corner = [this] {
    Field()->Invalidate(true);
    ::UpdateWindow(Field()->GetHandle());
    HDC dc = ::GetDC(Field()->GetHandle());
    COLORREF pixel = ::GetPixel(dc, 2, Field()->Info->Attr.H - 3);
    ::ReleaseDC(Field()->GetHandle(), dc);
    return pixel;
  };
  EXPECT_EQ(corner(), RGB(255, 255, 255));
  ClickAt(At(Field(), 3, 3));
  PumpPending();
  EXPECT_EQ(Field()->Selected, 1);
  EXPECT_EQ(corner(), RGB(0, 0, 0)) << "the focused field is drawn inverted";

  const std::string copy = Base + "OUT DIR\\COPY.KDT";
  Answers answers({IDOK}, [&](HWND d) {
    for (int id : {0x480, 0x47C}) ::SetDlgItemTextW(d, id, win::Wide(copy).c_str());
  });
  Command(1129);
  EXPECT_EQ(GetBytes(copy), (FileBytes{'a', 'b'}));
  EXPECT_EQ(Path(), file) << "the field keeps its file";

  // The path lies directly in the pictures folder, so "...pics\face.kdt" is cut to the name and
  // raised to "FACE.KDT". The temporary string lives until the call returns.
  Field()->SetProp("64", const_cast<char*>((Base + "pics\\face.kdt").c_str()));
  EXPECT_EQ(Path(), "FACE.KDT") << "property 64 upper-cased, a pictures file stored bare";
}

TEST_F(LinkFieldTest, UnLinkAndGetLinkAreScriptMembers) {
  const std::string file = Base + "OUT DIR\\KEEP.KDT";
  ASSERT_TRUE(PutBytes(file, {'k'}));
  Make(file);
  VESRef ref;
  Field()->FillVESRef(&ref);
  std::vector<std::string> methods;
  for (int i = 0; i < ref.Methods.Count(); ++i) methods.push_back(ref.Methods[short(i)].Val());
  EXPECT_NE(std::find(methods.begin(), methods.end(), "GetLink()"), methods.end());
  EXPECT_NE(std::find(methods.begin(), methods.end(), "UnLink()"), methods.end());
  // The script call is stored as the handler of event 0x35, and playing that event runs it, as a
  // key press on the form would.
  Handler(Field()->Info, 0x35, "UnLink()");
  VRTType key(65.0), repeat(1.0), flags(0.0);
  Field()->PlayEvent(0x35, &key, &repeat, &flags);
  EXPECT_EQ(Path(), "");
  EXPECT_TRUE(IsFile(file)) << "a file outside the link folder stays";
  Handler(Field()->Info, 0x36, "GetLink()");
  // UnLink has emptied the path, so GetLink opens the file choice. It is modal, hence the answer
  // is set up before the event is played.
  Answers answers({IDCANCEL});
  Field()->PlayEvent(0x36, &key, &repeat, &flags);
  EXPECT_EQ(answers.captions, std::vector<std::string>{kOpenTitle});
}
