// The main window and the view manager of both builds in this process: menus, the
// control bar, message answers, the first-paint preparation with a test explorer, the
// exit, the "TEST MODE" label and the mail receiving's counts.
#include "mainwin.h"

#include <gtest/gtest.h>

#include "mainwin_fixture.h"

// Nothing is pumped here, so the preparation has not run and the popups stand where the menu
// resource puts them: the service popup is at 5 here, and at 6 once an explorer is open.
TEST_F(MainWindowTest, BothBuildsMenusAndTheirSetup) {
  Open(KDBuild::Network);
  EXPECT_STREQ(GetApplicationObject() ? "Q7Papyrix" : "", "Q7Papyrix");
  wchar_t cls[32] = {};
  GetClassNameW(*main, cls, 32);
  EXPECT_EQ(win::Narrow(cls), "Q7Papyrix");
  // The resource has nine popups, and one is taken away.
  ASSERT_EQ(GetMenuItemCount(Bar()), 8) << "the blank debug popup is removed without sys.Debug";
  std::vector<std::string> documents = Items(GetSubMenu(Bar(), 0));
  ASSERT_EQ(documents.size(), 21u);
  EXPECT_EQ(documents[0], "3202 &\xCD\xEE\xE2\xFB\xE9 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\tCtrl-N");
  EXPECT_EQ(documents[4], "3308 &\xCF\xE5\xF0\xE2\xE8\xF7\xED\xFB\xE5 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB");
  // Compares the id alone; the remote build has another command, 3270, at this position.
  EXPECT_EQ(documents[16].substr(0, 5), "3210 ") << "the network build keeps receiving";
  EXPECT_EQ(Items(GetSubMenu(Bar(), 5)), (std::vector<std::string>{
                std::string("11000 ") + "\xCE \xE2\xED\xE5\xF8\xED\xE8\xF5 \xEC\xEE\xE4\xF3\xEB\xFF\xF5..."}));
  // The pair is buttons first, then separators.
  EXPECT_EQ(Gadgets(), std::make_pair(16, 5)) << "the network build's default bar";
}

TEST_F(MainWindowTest, TheRemoteBuildConnectsAndTheDebugMenuComesWithSysDebug) {
  Open(KDBuild::Remote, nullptr, 1);
  ASSERT_EQ(GetMenuItemCount(Bar()), 9);
  std::vector<std::string> documents = Items(GetSubMenu(Bar(), 0));
  // This test program's menu is the network build's; the remote one lacks 3308 and a separator.
  EXPECT_EQ(documents[16], std::string("3270 ") + kItemConnect);
  // The ninth popup, index 8, which is absent when debug is 0.
  std::vector<std::string> debug = Items(GetSubMenu(Bar(), 8));
  ASSERT_EQ(debug.size(), 11u);
  EXPECT_EQ(debug[0], "3282 Create N documents");
  EXPECT_EQ(debug[8], "-");
  EXPECT_EQ(debug[10], "-");
  EXPECT_EQ(Gadgets(), std::make_pair(17, 6)) << "the remote build's default bar";
}

TEST_F(MainWindowTest, TheControlBarTakesItsButtonsFromTheIniFile) {
  // Taken in turn: 3202 is a button, 0 a separator, 9999 nothing, 3205 a button, x a separator,
  // and the overlong and the negative number nothing. That makes two buttons and two separators.
  Open(KDBuild::Network, "3202 0 9999 3205 x 99999999999999999999 -3202");
  EXPECT_EQ(Gadgets(), std::make_pair(2, 2)) << "9999 and the others have no picture; x counts as 0";
  TGadget* first = bar->FirstGadget();
  ASSERT_NE(dynamic_cast<VButtonGadget*>(first), nullptr);
  EXPECT_EQ(first->GetId(), 3202);
  EXPECT_EQ(std::string(static_cast<VButtonGadget*>(first)->HintText.Val()),
            GetApplicationObject()->LoadString(3202));
  // The rebuild must read the file again and drop the old gadgets; had it added to them, the count
  // would be 3 and 2 instead of 1 and 0.
  WriteIniString(settings->ClientIniPath.Val(), "options", "CONTROLBAR", "3203");
  EXPECT_EQ(main->SendMessage(KD_RebuildControlBar), 0);
  EXPECT_EQ(Gadgets(), std::make_pair(1, 0));

  // Open puts the bar at the top. Each command moves it one place on, to the left, to the right
  // and back to the top, so after three the stored position is 0 again.
  const TDecoratedFrame::TLocation places[] = {TDecoratedFrame::Left, TDecoratedFrame::Right,
                                               TDecoratedFrame::Top};
  for (TDecoratedFrame::TLocation place : places) {
    main->SendMessage(WM_COMMAND, kCmControlBarPos);
    EXPECT_EQ(main->GetLocation(*bar), place);
  }
  EXPECT_EQ(Options->ControlBarPos, 0);
  // With 0 as the argument the place comes from the options, where 2 is the right side; there the
  // gadgets run vertically.
  Options->ControlBarPos = 2;
  main->SetControlBarPos(0);
  EXPECT_EQ(main->GetLocation(*bar), TDecoratedFrame::Right);
  EXPECT_EQ(bar->GetDirection(), TGadgetWindow::Vertical);
}

// The status bar shows the string under the command's id for every item pointed at and
// every control-bar button; 3286 has a picture but stands for no command.
TEST_F(MainWindowTest, EveryCommandOfTheMenusAndTheControlBarHasItsStatusText) {
  Open(KDBuild::Remote, nullptr, 1);  // with the connect item and the debug menu
  std::vector<int> commands = {3202, 3205, 3219, 3211, 3216, 3215, 3214, 3221};  // the tree's pop-ups
  for (int i = 0; i < GetMenuItemCount(Bar()); ++i) {
    HMENU popup = GetSubMenu(Bar(), i);
    // For a bar item without a popup the count is -1, so the loop is skipped. Id 0 is a separator
    // and -1 a nested popup, and neither is a command.
    for (int j = 0; j < GetMenuItemCount(popup); ++j)
      if (UINT id = GetMenuItemID(popup, j); id != 0 && id != UINT(-1)) commands.push_back(int(id));
  }
  // Adds the commands that have a button picture, which need not stand in a menu; repeats do no
  // harm.
  for (const MenuBitmapRow& row : MenuBitmaps)
    if (row.command != 3286) commands.push_back(row.command);
  // Guards the loop below, which would pass without checking anything if the menus had yielded no
  // commands.
  EXPECT_GT(commands.size(), 100u);
  for (int id : commands) EXPECT_FALSE(GetApplicationObject()->LoadString(uint(id)).empty()) << id;
}

TEST_F(MainWindowTest, MessageAnswersAndTheMinimisedSystemMenu) {
  Open(KDBuild::Network);
  EXPECT_EQ(main->SendMessage(KD_Alive), 1);
  EXPECT_EQ(main->SendMessage(KD_Query, 1536), 65542);
  EXPECT_EQ(main->SendMessage(KD_Query, 7), 0);
  // The answer is the address of a text, which can be read here because the window lives in the
  // same process.
  for (WPARAM query : {WPARAM(0), WPARAM(1535)})
    EXPECT_STREQ(reinterpret_cast<const char*>(main->SendMessage(KD_Query, query)), kTextProgramTitle);
  // FALSE asks for the window's own copy of the system menu, so the same handle can be counted
  // before, during and after minimising.
  HMENU system = GetSystemMenu(*main, FALSE);
  const int items = GetMenuItemCount(system);
  // The second round shows that restoring takes the added items away again; left behind, they
  // would make the count grow from round to round.
  for (int round = 0; round < 2; ++round) {
    main->Show(SW_MINIMIZE);
    Pump();
    EXPECT_EQ(GetMenuItemCount(system), items + 2);
    EXPECT_EQ(MenuText(system, items + 1), kItemSettings);
    EXPECT_EQ(main->SendMessage(KD_RestoreMain), 1);
    Pump();
    EXPECT_FALSE(IsIconic(*main));
    EXPECT_EQ(GetMenuItemCount(system), items);
  }
  // With ConfirmSWRestore a refused password keeps the window minimised, the item staying.
  ViewManHooks hooks = TestHooks();
  hooks.restoreLogin = [] { order.push_back("login refused"); return 0; };
  // The hooks are handed over again after a change to restoreLogin, here and below.
  SetViewManHooks(hooks);
  Options->ConfirmSWRestore = 1;
  main->Show(SW_MINIMIZE);
  Pump();
  main->SendMessage(KD_RestoreMain);
  Pump();
  EXPECT_TRUE(IsIconic(*main));
  EXPECT_EQ(GetMenuItemCount(system), items + 2);
  EXPECT_EQ(order.back(), "login refused");
  hooks.restoreLogin = [] { return 1; };
  SetViewManHooks(hooks);
  main->SendMessage(KD_RestoreMain);
  Pump();
  EXPECT_FALSE(IsIconic(*main));
  EXPECT_EQ(GetMenuItemCount(system), items);

  // No plug-in is installed in this test, so there is no previous one to run.
  main->SendMessage(WM_COMMAND, kCmRunPrevious);
  ASSERT_EQ(boxes.size(), 2u);
  // Boxes are recorded as "caption:": the mail start failed (no session in the tests),
  // then no plug-in had run.
  EXPECT_EQ(boxes[0], std::string(kCaptionError) + ":");
  EXPECT_EQ(boxes[1], std::string(kCaptionAttention) + ":");
}

TEST_F(MainWindowTest, ThePreparationRunsInOrderAndAddsThePlugInItems) {
  // Installed before Open, which makes the plug-in manager over that folder.
  for (const char* tag : {"ALPHA", "BETA", "GAMMA", "NONAME"}) Install(tag);
  Open(KDBuild::Network);
  Pump();  // the first paint
  EXPECT_EQ(PreparationDone, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"database", "lock menu item", "explorer",
                                             "prepare for open", "check unsent"}));
  // The maximised explorer's window menu now stands first in the bar.
  std::vector<std::string> service = Items(GetSubMenu(Bar(), 6));
  // The seven are the previous-run item, a separator, the three named plug-ins, a separator and
  // the popup's own item. The checks cut the ids off, because these depend on where the unnamed
  // plug-in falls in the table.
  ASSERT_EQ(service.size(), 7u);
  EXPECT_EQ(service[0], std::string("3278 ") + kItemPrevious);
  EXPECT_EQ(service[1], "-");
  // Gamma, Beta, Alpha in the table, the unnamed one somewhere with no item.
  EXPECT_EQ(service[2].substr(service[2].find(' ')), " Alpha");
  EXPECT_EQ(service[4].substr(service[4].find(' ')), " Gamma");
  EXPECT_EQ(service[5], "-");
  // The help popup, one place further right than in the bare menu.
  EXPECT_EQ(Items(GetSubMenu(Bar(), 8)).size(), 6u) << "no HTML program, no web-page items";
  EXPECT_EQ(viewman->GetActiveTreeWindow(), tree);

  // A refused exit keeps the windows; an agreed one lets them go.
  TestExplorer::refuse = true;
  // The main window passes the question down to the explorer, and one refusal there is enough to
  // keep everything open.
  EXPECT_FALSE(main->CanClose());
  EXPECT_EQ(ExitAgreed, 0);
  EXPECT_TRUE(IsWindow(*main));
  EXPECT_EQ(viewman->NumChildren(), 1u);
  TestExplorer::refuse = false;
  EXPECT_TRUE(main->CanClose());
  EXPECT_EQ(ExitAgreed, 1);
  // Done here rather than in TearDown, because the checks below look at what the end of the window
  // leaves behind; main is then cleared so that TearDown does not delete it again.
  main->Destroy();
  delete main;
  main = nullptr;
  EXPECT_EQ(order.back(), "database closed");
  EXPECT_EQ(TroubleLock, nullptr) << "the session ended properly";
  EXPECT_EQ(PlugManager, nullptr) << "the view manager deletes the plug-in manager";
}

// ".htm" opened by linkprobe.exe while it lives, and put back after.
class HtmlProgram {
 public:
  // Remembers whether the extension had a value, and which, before overwriting it, since the
  // registry entry is the machine's own and not the test's.
  HtmlProgram() {
    wchar_t value[256] = {};
    // RegQueryValueW counts the buffer in bytes, not in characters.
    LONG size = sizeof value;
    had = RegQueryValueW(HKEY_CLASSES_ROOT, L".htm", value, &size) == ERROR_SUCCESS;
    old = value;
    linktest::SetKey(".htm", "KdHtmlMain");
    // The shell puts the page's address in place of %1; the quotes hold an address with a space
    // together.
    linktest::SetKey("KdHtmlMain\\shell\\open\\command", "\"" + linktest::Probe() + "\" \"%1\"");
  }
  // Being a destructor, this also runs when a failed ASSERT leaves the test early. Without an
  // earlier value the extension's key is removed rather than left empty.
  ~HtmlProgram() {
    linktest::DeleteKey("KdHtmlMain");
    if (had)
      RegSetValueW(HKEY_CLASSES_ROOT, L".htm", REG_SZ, old.c_str(), 0);
    else
      linktest::DeleteKey(".htm");
  }

 private:
  bool had = false;
  std::wstring old;
};

TEST_F(MainWindowTest, WithAnHtmlProgramTheHelpMenuOffersTheWebPagesAndOpensThem) {
  // Must stand before Open and Pump, because the preparation decides whether the help menu gets
  // its web pages.
  HtmlProgram program;
  linktest::ProbeLog log;
  Open(KDBuild::Network);
  // One address is set in the file; the technical page has none here and must fall back to its
  // default.
  WriteIniString(settings->ClientIniPath.Val(), "Interface", "FaqPage", "http://kd.test/faq?a b");
  Pump();
  const std::vector<std::string> help = Items(GetSubMenu(Bar(), 8));
  // The popup has 6 items without an HTML program. The 5 new ones go in from index 5, which pushes
  // the old last item to index 10.
  ASSERT_EQ(help.size(), 11u) << "four pages and a separator before the last item";
  EXPECT_EQ(help[5], std::string("3305 ") + kItemFaq);
  EXPECT_EQ(help[6], std::string("3306 ") + kItemTechnical);
  EXPECT_EQ(help[7], std::string("3307 ") + kItemProduct);
  EXPECT_EQ(help[8], std::string("3304 ") + kItemMaker);
  EXPECT_EQ(help[9], "-");
  viewman->SendMessage(WM_COMMAND, 3305, 0);
  // The page is opened by a separate program, so the test has to wait for its line in the log.
  EXPECT_EQ(log.WaitFor(1), std::vector<std::string>{"args|http://kd.test/faq?a b"});
  viewman->SendMessage(WM_COMMAND, 3306, 0);
  EXPECT_EQ(log.WaitFor(2).back(), "args|http://localhost/kd/tech.htm") << "the built-in address";
}

TEST_F(MainWindowTest, TheTestModeLabelStandsInTheTopRightCorner) {
  Open(KDBuild::Network);
  TRect client = viewman->GetClientRect();
  TMemoryDC dc;
  BITMAPINFO info{};
  // The negative height makes the rows run from the top down, so row y starts at y * width. At 32
  // bits a pixel the rows need no padding.
  info.bmiHeader = {sizeof info.bmiHeader, client.Width(), -client.Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, picture);
  // On a white ground, a pixel of another colour must come from the label.
  PatBlt(dc, 0, 0, client.Width(), client.Height(), WHITENESS);
  viewman->PaintLabel(dc);
  // GDI may still hold drawing calls in a batch; they have to be finished before the pixels are
  // read straight from memory.
  GdiFlush();
  // Counts the inked pixels in the two halves and keeps the lowest row that has one. The mask
  // drops the top byte, which carries no colour.
  int right = 0, left = 0, lowest = 0;
  for (int y = 0; y < client.Height(); ++y)
    for (int x = 0; x < client.Width(); ++x)
      if ((static_cast<uint32_t*>(bits)[y * client.Width() + x] & 0xFFFFFF) != 0xFFFFFF) {
        (x > client.Width() / 2 ? right : left)++;
        lowest = std::max(lowest, y);
      }
  // A bitmap can't be deleted while it is selected into a device context, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(picture);
  EXPECT_GT(right, 50) << "the label's ink";
  EXPECT_EQ(left, 0);
  EXPECT_LT(lowest, 60) << "one text height below the top";
}

TEST_F(MainWindowTest, ReceivingCountsWhatWasDispatchedAndStopsForLackOfRoom) {
  Open(KDBuild::Network);
  // Two listed headers, as the mail library reports them.
  for (int i = 0; i < 2; ++i) {
    EmEnvelope* header = NewEnvelopeCopy();
    header->box = kEmBoxReceived;
    header->size = 4096;
    EXPECT_EQ(viewman->SendMessage(kPKHeader, 0, reinterpret_cast<LPARAM>(header)), 1);
    // The test frees its own envelope right after the send, and the header must still be counted
    // below, so the list can't depend on this object.
    FreeEnvelopeCopy(header);
  }
  EXPECT_EQ(viewman->SendMessage(kPKHeader, 0, 0), 0) << "a null header";
  ASSERT_EQ(viewman->IncomingCount(), 2u);
  AFaultPlatform platform;
  // The two listed headers ask for 2 * 4096 = 8192 bytes, far above the 1024 that are free.
  platform.diskSpace = AFaultPlatform::Space{1, 1, 1024};  // 1 KiB free
  EXPECT_EQ(viewman->GetMail(false), 0) << "nothing came, so nothing is counted";
  EXPECT_EQ(viewman->IncomingCount(), 2u) << "the headers stay listed";
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], std::string(Options->Caption) + ":") << "the box of too little room";

  order.clear();  // the preparation ran while the box was up
  // A delivered letter reaches the tree window; the answer tells the mail library it was kept.
  std::string letter = root + "q7mail.txt";
  WriteBytes(letter, "hi");
  EmEnvelope* delivered = NewEnvelopeCopy();
  // The item names a file that has just been written, so the delivery has a real letter to pass
  // on.
  EmAddFileItem(delivered->files, EmMakeFileItem("q7mail.txt", letter.c_str(), 0, 0));
  EXPECT_EQ(viewman->SendMessage(kPKReceived, 0, reinterpret_cast<LPARAM>(delivered)), 1);
  // The same envelope is sent again, now as one from the outbox. The answer is still 1, but the
  // tree window must not hear of it.
  delivered->box = kEmBoxOutgoing;
  EXPECT_EQ(viewman->SendMessage(kPKReceived, 0, reinterpret_cast<LPARAM>(delivered)), 1);
  FreeEnvelopeCopy(delivered);
  EXPECT_EQ(order, (std::vector<std::string>{"document letter"})) << "the outbox copy is passed over";
}

TEST_F(MainWindowTest, PlugInsRunFromTheMenuByFileAndAtTheStart) {
  Install("ALPHA");
  Install("BETA");
  // Set before Open, because the flag has to be there when the plug-ins are loaded.
  Set("ZVP_BETA_FLAGS", "1");  // called when the work starts
  Open(KDBuild::Network);
  Pump();  // the preparation
  auto has = [](const std::vector<std::string>& calls, const std::string& line) {
    return std::find(calls.begin(), calls.end(), line) != calls.end();
  };
  // Reading the calls also empties the log, so the checks further down see what ran since the
  // previous reading.
  std::vector<std::string> calls = Calls();
  EXPECT_TRUE(has(calls, "BETA entry 202 0 0"));
  EXPECT_FALSE(has(calls, "ALPHA entry 202 0 0"));
  // The table runs Z to A: Beta is plug-in 0, Alpha plug-in 1.
  main->SendMessage(WM_COMMAND, kCmPlugInFirst + 1);
  EXPECT_TRUE(has(Calls(), "ALPHA entry 201 0 0"));
  EXPECT_EQ(main->LastPlugIn(), 1);
  // Repeats plug-in 1; since the log was emptied above, the line found must come from this second
  // run.
  main->SendMessage(WM_COMMAND, kCmRunPrevious);
  EXPECT_TRUE(has(Calls(), "ALPHA entry 201 0 0"));
  // The file is installed as BETA and asked for in small letters, so the case of the name must not
  // matter.
  main->RunPlugInFile("beta.zvp");
  EXPECT_TRUE(has(Calls(), "BETA entry 201 0 0"));
  EXPECT_EQ(main->LastPlugIn(), 1) << "a run by file leaves the last plug-in";
  const size_t before = boxes.size();
  // The path leads to a module that exists, but a name with a folder in it is refused.
  main->RunPlugInFile("..\\plugins\\BETA.ZVP");
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(boxes.size(), before + 1) << "the module-not-found box";
}

TEST(ClientMenus, TheRemoteBuildLacksThePrimaryDocumentsItem) {
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring folder(exe);
  // Cuts the program's path after its last backslash or slash and keeps that character, so a file
  // name can be appended.
  folder.resize(folder.find_last_of(L"\\/") + 1);
  // Opened as a data file: its resources can be loaded, but none of its code runs.
  HMODULE remote = LoadLibraryExW((folder + L"kdmenu_remote.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(remote, nullptr);
  HMENU remoteMenu = LoadMenuW(remote, MAKEINTRESOURCEW(kMainMenu));
  HMENU networkMenu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kMainMenu));
  ASSERT_NE(remoteMenu, nullptr);
  ASSERT_NE(networkMenu, nullptr);
  // Both have nine popups here, because these menus come straight from the resources and no window
  // has taken the debug popup away.
  EXPECT_EQ(GetMenuItemCount(remoteMenu), 9);
  EXPECT_EQ(GetMenuItemCount(networkMenu), 9);
  std::vector<std::string> network = Items(GetSubMenu(networkMenu, 0));
  std::vector<std::string> remoteItems = Items(GetSubMenu(remoteMenu, 0));
  ASSERT_EQ(network.size(), 21u);
  // Takes out positions 4 and 5, so 21 items become 19, which must then match the remote popup in
  // text and order.
  network.erase(network.begin() + 4, network.begin() + 6);  // 3308 and its separator
  EXPECT_EQ(remoteItems, network);
  for (int i = 1; i < 9; ++i)
    EXPECT_EQ(Items(GetSubMenu(remoteMenu, i)), Items(GetSubMenu(networkMenu, i))) << i;
  // Menus that belong to no window have to be destroyed by the program itself.
  DestroyMenu(remoteMenu);
  DestroyMenu(networkMenu);
  FreeLibrary(remote);
}

// The first request keeps its lock, so a second one is refused even within the same process.
// Neither the closing backslash nor the case of the letters makes it another folder.
TEST(InstanceLock, OneClientPerWorkingFolder) {
  EXPECT_TRUE(AcquireInstanceLock("lockA\\"));
  EXPECT_FALSE(AcquireInstanceLock("LOCKA"));
  EXPECT_TRUE(AcquireInstanceLock("lockB\\")) << "a workstation with its own folder";
}
