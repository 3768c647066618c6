/*
 * Runs the client area of the main window: it starts mail, prepares the client on the first paint,
 * hosts the explorers and receives mail. Incoming mail takes two rounds. A header request makes
 * the transport send header messages, whose copies collect in a list; receiving then walks that
 * list, and each envelope comes back as a message that is dispatched through a host object to the
 * tree window, the forms or the address book. The parts outside this code are reached through
 * hooks that may be unset, so they are tested before use.
 */
#include "viewman.h"

#include <cstdio>
#include <memory>
#include <string>

#include "apptexts.h"
#include "coptions.h"
#include "envcopy.h"
#include "envkind.h"
#include "gaugekit.h"
#include "hookman.h"
#include "iconman.h"
#include "kdbuild.h"
#include "kdini.h"
#include "mailtexts.h"
#include "notekit.h"
#include "ownermenu.h"
#include "plugman.h"
#include "postkit.h"
#include "printing.h"
#include "receipt.h"
#include "scriptkit.h"
#include "shellwin.h"
#include "sndevent.h"
#include "splashkit.h"
#include "statbar.h"
#include "trouble.h"
#include "vdoc.h"
#include "vglobal.h"
#include "wintext.h"

int MailStarted = 0;
int PreparationDone = 0;
// The answer of the last CanClose: 1 when the children agreed to close, 0 when they refused or
// work was still going on.
int ExitAgreed = 0;
CViewMan* ViewMan = nullptr;

namespace {

ViewManHooks hooks;

// Zero-based positions in the main menu's bar, so they must follow the menu when a popup is added
// or moved.
constexpr int kServiceMenu = 5, kHelpMenu = 7;
constexpr unsigned kPlugInCommand = 10000, kCmPreviousPlugIn = 3278;
constexpr int kMostDots = 30;
// Progress of the cleaning text in the status bar. Both run on from one cleaning to the next.
int16_t cleanedSeen = 0, dots = 0;

// Null without settings or a main window; message boxes then open without an owner.
HWND MainHandle() {
  VGlobal* settings = GETGLOBAL();
  return settings && settings->MainWindow ? settings->MainWindow->GetHandle() : nullptr;
}

TWindow* MainTWindow() {
  VGlobal* settings = GETGLOBAL();
  return settings ? settings->MainWindow : nullptr;
}

void Status(const char* text) {
  if (StatBar) StatBar->SetText(text);
}

// The dispatch's windows, boxes and gauge over the main window, and the tree window.
class WindowHost : public DispatchHost {
 public:
  // The tree window may be null; documents and receipts are then not placed.
  explicit WindowHost(HWND tree) : tree(tree) {}
  int Box(const char* text, const char* caption, int style) override {
    return MarkupMessageBox(MainHandle(), text, caption, style, 0, 0, 0, 0);
  }
  void GaugeOpen(const char* title, int range) override {
    gauge = std::make_unique<CDialogProgress>(MainTWindow(), title, range);
  }
  void GaugeStep() override {
    if (gauge) gauge->Step();
  }
  void GaugeClose() override { gauge.reset(); }
  bool FileThere(const char* path) override { return CheckFileExists(path, 1) != 0; }
  int PlaceDocument(int letter, KDReceivedDocument& record) override {
    if (!tree) return 0;
    // Sent, not posted: the record is passed by address and must live until the window has
    // answered. Zero means the document was not placed, and it is then not counted as kept.
    return ::SendMessageW(tree, KD_DocumentReceived, letter, reinterpret_cast<LPARAM>(&record)) != 0;
  }
  int PlaceReceipt(VDocReceipt* receipt) override {
    if (!tree) {
      // The receipt is handed over to this method. With a tree window it passes on to that window;
      // without one it has to be deleted here.
      delete receipt;
      return 0;
    }
    ::SendMessageW(tree, KD_ReceiptReceived, 0, reinterpret_cast<LPARAM>(receipt));
    return 1;
  }
  void SendReceipt(VDocInfo& document) override { VDocReceipt(document, kReceiptReceived).Send(); }
  int ReloadAddressBook(const char* path) override { return ::ReloadAddressBook(path); }
  void DirectoryUpdated() override { NotifyKevUpdated(); }
  void FormReceived(const char* name, const char* path) override {
    if (HookManager)
      HookManager->FireEvent(kHookFormReceived, reinterpret_cast<intptr_t>(name),
                             reinterpret_cast<intptr_t>(path));
  }

 private:
  HWND tree;
  std::unique_ptr<CDialogProgress> gauge;
};

// The box when the drive of the root lacks room: "{4}ВНИМАНИЕ !!!..." with the drive.
void NoRoomBox(const char* root) {
  // A root of "c:\kd\" gives "C:", and an empty or null one gives "?:".
  char drive[3] = {root && *root ? root[0] : '?', ':', 0};
  AString upper(drive);
  upper.Upper();
  std::string text = std::string(kTextNoRoom) + upper.Val() + kTextNoRoomEnd;
  MarkupMessageBox(MainHandle(), text.c_str(), Options ? Options->Caption : "", MB_ICONHAND, 0, 0,
                   0, 0);
}

}  // namespace

void SetViewManHooks(const ViewManHooks& given) { hooks = given; }
const ViewManHooks& GetViewManHooks() { return hooks; }

const char* WebPageAddress(int which) {
  static const char* const keys[4] = {"HomePage", "FaqPage", "TechPage", "ProductPage"};
  static const char* const builtIn[4] = {
      "http://localhost/kd/", "http://localhost/kd/faq.htm", "http://localhost/kd/tech.htm",
      "http://localhost/kd/product.htm"};
  // The result points into this string, so it holds until the next call only. Copy it to keep two
  // addresses at once.
  static std::string address;
  if (which < 0 || which > 3) return "";
  address = ReadIniString(ClientIniFile(), "Interface", keys[which], builtIn[which], 256);
  return address.c_str();
}

DEFINE_RESPONSE_TABLE1(CViewMan, TMDIClient)
  EV_COMMAND(kCmQuitNow, CmQuitNow),
  EV_COMMAND(kCmOpenExplorer, CmOpenExplorer),
  EV_COMMAND(kCmHomePage, CmHomePage),
  EV_COMMAND(kCmFaq, CmFaq),
  EV_COMMAND(kCmTechnical, CmTechnical),
  EV_COMMAND(kCmProduct, CmProduct),
  EV_MESSAGE(kPKHeader, EvEnvelopeHeader),
  EV_MESSAGE(kPKReceived, EvEnvelopeReceived),
  EV_MESSAGE(kPKSent, EvEnvelopeSent),
  EV_MESSAGE(KD_HostTransferDone, EvHostTransferDone),
  EV_WM_PAINT,
  EV_WM_SIZE,
END_RESPONSE_TABLE;

CViewMan::CViewMan() { ViewMan = this; }

CViewMan::~CViewMan() {
  // The explorers store their folder trees as they go, so they go before the database.
  while (TWindow* child = GetLastChild()) delete child;
  // Must follow the deletion of the children above, which still write to the database.
  if (hooks.closeDatabase) hooks.closeDatabase();
  // The first explorer releases the session lock; without one the session still ends properly.
  Trouble::Release();
  delete IconMan;
  IconMan = nullptr;
  if (hooks.deleteDragMan) hooks.deleteDragMan();
  delete PlugManager;
  PlugManager = nullptr;
  ClearIncoming();
  // A newer view manager may have taken the global pointer, and then it must stay.
  if (ViewMan == this) ViewMan = nullptr;
}

// The list owns copies made by CopyEnvelope. Clearing the vector alone would drop the pointers and
// leak them.
void CViewMan::ClearIncoming() {
  for (EmEnvelope* header : incoming) FreeEnvelopeCopy(header);
  incoming.clear();
}

void CViewMan::SetupWindow() {
  TMDIClient::SetupWindow();
  // Mail starts here and not in the constructor because InitMail needs the window handle that
  // receives its messages.
  StartMail();
}

void CViewMan::StartMail() {
  SetSplashStatus(kTextMailStarting);
  int flags = Options && Options->ReceiveQ7Mail ? kPKReceiveMail : kPKLeaveMail;
  if (Options && Options->CreateQ7MailCopy) flags |= kPKKeepMailCopy;
  // Ends a session that may still be open, so StartMail can be called again.
  DoneMail();
  VGlobal* settings = GETGLOBAL();
  MailStarted = InitMail(HWindow, settings ? settings->MailTempPath.Val() : "", flags);
  if (MailStarted) {
    SetSplashStatus(kTextMailStarted);
    return;
  }
  CloseSplash(nullptr);
  // The smart dialogs are off only for this box; the former setting is put back after it.
  int smart = SetSmartDialogs(0);
  MarkupMessageBox(MainHandle(), kTextMailFailed, kCaptionError, MB_ICONINFORMATION, 0, 0, 0, 0);
  SetSmartDialogs(smart);
  // Shift held as the box closes ends the process. Otherwise the client goes on without mail, with
  // MailStarted at 0.
  if (IsShiftPressed()) ::ExitProcess(0);
}

void CViewMan::EvPaint() {
  DefaultProcessing();
  if (Options && Options->SysDebug) {
    TClientDC dc(HWindow);
    PaintLabel(dc);
  }
  // Called at every paint, but the work is done at the first one only. By then the main window and
  // its menu exist, which the menu steps need.
  Startup();
}

void CViewMan::PaintLabel(TDC& dc) {
  static const char kLabel[] = "TEST MODE";
  dc.SelectStockObject(SYSTEM_FONT);
  dc.SetBkMode(TRANSPARENT);
  // Stays zero if the measuring fails.
  SIZE size{};
  ::GetTextExtentPoint32A(dc, kLabel, int(sizeof kLabel - 1), &size);
  TRect client = GetClientRect();
  // The right margin equals the text height: in a client area 800 wide, a text of 80 by 16 starts
  // at x = 704, y = 17.
  const int x = client.right - size.cx - size.cy, y = size.cy + 1;
  dc.SetTextColor(TColor::SysBtnShadow);
  // The shadow is drawn one pixel to the right first, so the text then covers it.
  dc.TextOut(x + 1, y, kLabel);
  dc.SetTextColor(TColor::SysWindowText);
  dc.TextOut(x, y, kLabel);
}

void CViewMan::Startup() {
  if (PreparationDone) return;
  // Set before the work begins: the boxes and windows below run message loops, and a paint during
  // one of them would enter Startup again.
  PreparationDone = 1;
  // A request to close that comes during the preparation is remembered and carried out when this
  // scope ends.
  BusyScope preparing(this);
  SetSplashStatus(kTextPreparing);
  if (!IconMan) IconMan = new CIconMan();
  if (hooks.makeDragMan) hooks.makeDragMan();
  // The lock comes before the database is opened, so a crash while opening already leaves its
  // mark. Its constructor may ask the user and may end the process.
  if (!TroubleLock) TroubleLock = new Trouble();
  if (hooks.openDatabase && !hooks.openDatabase()) {
    PostMessage(WM_CLOSE);
    return;
  }
  // Must come before AddPlugInItems and CallStartPlugIns, which both do nothing while plug-ins are
  // off. Without Options they are on.
  if (PlugManager) PlugManager->SetEnabled(Options ? Options->PlugIns : 1);
  AddPlugInItems();
  Status("");
  AddWebPageItems();
  // Follows both menu additions, so the new items are already in the menus it converts.
  MakeOwnerDrawMenus(MainHandle());
  // The bar's invisible item: its drawing measures every owner-drawn record.
  if (HMENU bar = ::GetMenu(MainHandle())) {
    ::AppendMenuW(bar, MF_OWNERDRAW, kMeasureAllCommand, nullptr);
    ::DrawMenuBar(MainHandle());
  }
  CloseSplash(MainHandle());
  if (hooks.lockMenuItem) hooks.lockMenuItem();
  OpenExplorer(nullptr);
  // explorer stays null when no hook makes one, so both explorer steps are guarded.
  if (explorer && hooks.prepareForOpen) hooks.prepareForOpen(explorer);
  CallStartPlugIns();
  if (explorer && hooks.checkUnsentDocuments) hooks.checkUnsentDocuments(explorer);
  VGlobal* settings = GETGLOBAL();
  // No settings file yet means a first start: the help is shown and the sound events are
  // registered.
  if (settings && !AFile16::FileExists(settings->ClientIniPath.Val())) {
    ShowHelp(1);
    RegisterSoundEvents();
  }
}

void CViewMan::AddPlugInItems() {
  HMENU bar = ::GetMenu(MainHandle());
  HMENU service = bar ? ::GetSubMenu(bar, kServiceMenu) : nullptr;
  if (!service || !PlugManager || !PlugManager->Enabled() || PlugManager->Count() == 0) return;
  ::InsertMenuW(service, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  // Each item goes in at position 0 and pushes the earlier ones down, so the menu shows the
  // plug-ins in reverse. With A, B and C it reads: previous, separator, C, B, A, separator, old
  // items. The command is 10000 plus the plug-in's index, so C keeps 10002 wherever it stands.
  for (int i = 0; i < PlugManager->Count(); ++i) {
    const char* name = reinterpret_cast<const char*>(PlugManager->GetInfo(i, ZVP_INFO_NAME));
    // A plug-in without a name gets no item, but its index stays used, so the commands of the
    // others do not shift.
    if (name && *name)
      ::InsertMenuW(service, 0, MF_BYPOSITION | MF_STRING, kPlugInCommand + i, win::Wide(name).c_str());
  }
  ::InsertMenuW(service, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  ::InsertMenuW(service, 0, MF_BYPOSITION | MF_STRING, kCmPreviousPlugIn, win::Wide(kItemPrevious).c_str());
}

void CViewMan::AddWebPageItems() {
  std::wstring program;
  HMENU bar = ::GetMenu(MainHandle());
  HMENU help = bar ? ::GetSubMenu(bar, kHelpMenu) : nullptr;
  // Without a program to show HTML pages the items would lead nowhere, so none are added.
  if (!help || FindHtmlProgram(program) != 1) return;
  // The position of the last item, which has to stay last. With 4 items it is 3: the pages go to 3
  // to 6, the separator to 7, and the old last item ends at 8.
  const int last = ::GetMenuItemCount(help) - 1;
  struct Item {
    unsigned command;
    const char* text;
  } const items[] = {{kCmFaq, kItemFaq}, {kCmTechnical, kItemTechnical},
                     {kCmProduct, kItemProduct}, {kCmHomePage, kItemMaker}};
  int at = last;
  for (const Item& item : items)
    ::InsertMenuW(help, at++, MF_BYPOSITION | MF_STRING, item.command, win::Wide(item.text).c_str());
  ::InsertMenuW(help, at, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
}

void CViewMan::CallStartPlugIns() {
  if (!PlugManager || !PlugManager->Enabled()) return;
  for (int i = 0; i < PlugManager->Count(); ++i)
    if (PlugManager->GetInfo(i, ZVP_INFO_FLAGS) & ZVP_FLAG_STARTWORK)
      if (PlugIn* plugin = PlugManager->GetPlugIn(i)) plugin->Call(ZVP_EV_STARTWORK, 0, 0);
}

void CViewMan::OpenExplorer(void* place) {
  if (!hooks.make) return;
  // Without a main window an empty rectangle is used, and the explorer then starts at 0, 0.
  TRect frame = MainTWindow() ? MainTWindow()->GetClientRect() : TRect(0, 0, 0, 0);
  TRect rect(frame.left, frame.top, ::GetSystemMetrics(SM_CXFULLSCREEN) - 40,
             ::GetSystemMetrics(SM_CYFULLSCREEN) - 110);
  TWindow* made = hooks.make(*this, place, rect);
  if (!made) return;
  // Points to the newest explorer; earlier ones remain as children.
  explorer = made;
  // The pointer is not kept: the child belongs to the MDI client, and the destructor deletes it
  // through GetLastChild.
  auto* child = new TMDIChild(*this, "", made);
  child->Attr.Style = (child->Attr.Style | WS_MAXIMIZE) & ~(WS_CAPTION | WS_SYSMENU);
  child->Create();
}

// Scopes may nest, and busy counts them. While it is above 0, CanClose refuses and only notes the
// wish.
CViewMan::BusyScope::BusyScope(CViewMan* viewman) : viewman(viewman) {
  if (viewman) ++viewman->busy;
}

CViewMan::BusyScope::~BusyScope() {
  // The count is lowered inside the condition, so every scope with a view manager lowers it once.
  // With two nested scopes the inner end takes it from 2 to 1 and returns; the outer end reaches 0
  // and posts the close that was put off.
  if (!viewman || --viewman->busy > 0 || !viewman->closeWanted) return;
  viewman->closeWanted = false;
  if (HWND main = MainHandle()) ::PostMessageW(main, WM_CLOSE, 0, 0);
}

bool CViewMan::CanClose() {
  if (busy) {
    // Picked up by the destructor of the last BusyScope, which posts WM_CLOSE so that closing is
    // tried again.
    closeWanted = true;
    ExitAgreed = 0;
    return false;
  }
  ExitAgreed = CloseChildren() ? 1 : 0;
  ::UpdateWindow(HWindow);
  if (ExitAgreed) {
    // Done only after the children have agreed, because a refused close leaves the client working
    // with its printer.
    SETERRORLEVEL(0);
    DEINITIALIZEPRINTER();
  }
  return ExitAgreed != 0;
}

HWND CViewMan::GetActiveTreeWindow() const {
  for (TWindow* child : GetChildren()) {
    auto* frame = dynamic_cast<TFrameWindow*>(child);
    TWindow* client = frame ? frame->GetClientWindow() : nullptr;
    // The first child with a client window decides. If the hook has no tree window for it, the
    // answer is null and later children are not tried.
    if (client) return hooks.treeWindow ? hooks.treeWindow(client) : nullptr;
  }
  return nullptr;
}

int CViewMan::PostToExplorers(WPARAM first, LPARAM second) {
  int count = 0;
  for (TWindow* child : GetChildren()) {
    auto* frame = dynamic_cast<TFrameWindow*>(child);
    TWindow* client = frame ? frame->GetClientWindow() : nullptr;
    if (!client) continue;
    // Counted before the tree window is looked up, so the result is the number of explorers, not
    // of messages posted.
    ++count;
    HWND tree = hooks.treeWindow ? hooks.treeWindow(client) : nullptr;
    if (tree) ::PostMessageW(tree, KD_RefreshTree, first, second);
  }
  return count;
}

void CViewMan::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  DefaultProcessing();
}

LRESULT CViewMan::EvHostTransferDone(WPARAM first, LPARAM) {
  if (HWND tree = GetActiveTreeWindow()) ::PostMessageW(tree, KD_HostTransferDone, first, 0);
  return 0;
}

void CViewMan::CmQuitNow() { ::PostQuitMessage(1); }

void CViewMan::CmWebPage(int which) { LaunchHtml(WebPageAddress(which)); }

// --- Mail receiving

void CViewMan::RequestHeaders() {
  // The old list must go first, or envelopes still waiting would be listed twice. The two requests
  // fill it again through EvEnvelopeHeader.
  ClearIncoming();
  RequestEnvelopeHeaders(kPKBoxReceived);
  RequestEnvelopeHeaders(kPKBoxPostOffice);
}

int CViewMan::CheckIncoming() {
  Status(kTextChecking);
  RequestHeaders();
  Status("");
  // The size is right only because the header messages are handled before the requests return.
  return static_cast<int>(incoming.size());
}

void CViewMan::ClearMailQueues() {
  // Nothing is listed for these two boxes: EvEnvelopeHeader receives the finished envelopes at
  // once, which takes them out of the queue.
  RequestEnvelopeHeaders(kPKBoxOutbox);
  RequestEnvelopeHeaders(kPKBoxReceipts);
  Status("");
}

LRESULT CViewMan::EvEnvelopeHeader(WPARAM, LPARAM lParam) {
  auto* header = reinterpret_cast<const EmEnvelope*>(lParam);
  if (!header) return 0;
  // The receipts box is cleaned whole, the outbox only of envelopes with status 19 or 22. The
  // others fall through to the list below.
  const bool cleaned = (header->box == kPKBoxOutbox && (header->status == 19 || header->status == 22)) ||
                       header->box == kPKBoxReceipts;
  if (cleaned) {
    ReceiveEnvelope(header, Options && Options->ReceiveQ7Mail ? 1 : 2);
    // The text changes at every second envelope only. It starts without dots, gains one each time
    // up to 30 and then goes back to 1.
    if (cleanedSeen % 2 == 0) {
      std::string text = kTextCleaning;
      for (int i = 0; i < dots; ++i) text += " .";
      Status((text + " _").c_str());
      dots = dots >= kMostDots ? 1 : dots + 1;
    }
    ++cleanedSeen;
    return 1;
  }
  // Copied because the list is used after this message has been answered. Foreign envelopes are
  // left out but still answered with 1.
  if (!IsForeignEnvelope(header)) incoming.push_back(CopyEnvelope(header));
  return 1;
}

LRESULT CViewMan::EvEnvelopeReceived(WPARAM, LPARAM lParam) {
  auto* envelope = reinterpret_cast<const EmEnvelope*>(lParam);
  // Envelopes from these boxes come from the cleaning in EvEnvelopeHeader, so they are answered
  // without being dispatched.
  if (!envelope || envelope->box == kPKBoxOutbox || envelope->box == kPKBoxReceipts) return 1;
  // The answer goes back to the transport; for a document that found no place it leaves the
  // envelope in the mailbox for the next check.
  return Dispatch(envelope, GetActiveTreeWindow()).answer;
}

DispatchResult CViewMan::Dispatch(const EmEnvelope* envelope, HWND treeWindow) {
  WindowHost host(treeWindow);
  DispatchResult result = ::Dispatch(envelope, host);
  if (result.kept) {
    // Set for whatever kind was kept. A form, for example, raises only this flag and neither of
    // the counters.
    keptAny = true;
    if (result.kind == kEnvDocument || result.kind == kEnvLetter) ++keptDocuments;
    if (result.kind == kEnvReceipt) ++keptReceipts;
  }
  return result;
}

uint16_t CViewMan::GetMail(bool explicitCheck) {
  if (StatBar) StatBar->SetDebugText("GetMail...");
  // The counters are filled by Dispatch while ReceiveAll runs, so they must be cleared just before
  // it.
  keptDocuments = 0;
  keptAny = false;
  keptReceipts = 0;
  ReceiveAll(explicitCheck);
  if (keptDocuments == 0 && keptReceipts > 0) Status(kTextOnlyReceipts);
  // Documents and letters are in the low 15 bits, and the top bit says that something was kept:
  // two documents give 0x8002, a single receipt 0x8000, nothing kept 0.
  return static_cast<uint16_t>((keptDocuments & 0x7FFF) | (keptAny ? 0x8000 : 0));
}

void CViewMan::ReceiveAll(bool explicitCheck) {
  const char* title = ClientBuild() == KDBuild::Remote ? kTitleRemoteReceive : kTitleNetworkReceive;
  std::unique_ptr<CDialogProgress> gauge;
  if (explicitCheck)
    gauge = std::make_unique<CDialogProgress>(MainTWindow(), title, long(incoming.size()));
  else
    Status(title);
  VGlobal* settings = GETGLOBAL();
  const char* root = settings ? settings->RootPath.Val() : "";
  // A header leaves the list after one attempt, kept or not, so the loop ends even if nothing can
  // be placed. An envelope the transport still holds is listed again by the next CheckIncoming.
  while (!incoming.empty()) {
    EmEnvelope* header = incoming.front();
    if (gauge) {
      gauge->Step();
    } else {
      char text[160];
      // The number is what is left, this envelope included: 3, 2, 1. A long title is cut to fit
      // the buffer.
      std::snprintf(text, sizeof text, "%s ( %d )", title, int(incoming.size()));
      Status(text);
    }
    // Checked before each envelope, since the ones before it have used up room. On a full drive
    // the rest stays listed, and a later GetMail can go on from there.
    if (!HasRoomFor(header->size, root)) {
      NoRoomBox(root);
      break;
    }
    ReceiveEnvelope(header, 1);
    // Erasing removes only the pointer, so the copy is freed first.
    FreeEnvelopeCopy(header);
    incoming.erase(incoming.begin());
  }
  if (!gauge) Status("");
}
