#pragma once
// The view manager: the main window's MDI client, whose children are the explorer
// windows. It starts mail with its own window, prepares the work at its first paint and
// receives the mail library's envelopes. One per process, behind ViewMan.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "dispatch.h"
#include "owl.h"
#include "q7ml.h"

class CViewMan;

// What the view manager reaches of the explorer windows and the document database, set
// by the program before it runs; unset hooks do nothing. `make` builds the window an MDI
// child shows for the place (null: the root) in that rectangle; the next three reach its
// tree window. `openDatabase` opens, restores and logs in to the document database (false
// ends the preparation), `lockMenuItem` sets the password item, `closeDatabase` deletes it,
// `restoreLogin` asks the password of a protected database when the minimised main window
// is restored (0 when refused). `showDialog` runs the dialog of a main-window command
// (program information 3261, system information 3310) over the parent; `makeDragMan`
// and `deleteDragMan` make the drag manager at the first paint and delete it at the end;
// `currentPlace` answers the run-time handle of the active tree window's current place.
struct ViewManHooks {
  TWindow* (*make)(CViewMan& viewman, void* place, const TRect& rect) = nullptr;
  HWND (*treeWindow)(TWindow* explorer) = nullptr;
  void (*prepareForOpen)(TWindow* explorer) = nullptr;
  void (*checkUnsentDocuments)(TWindow* explorer) = nullptr;
  void (*closeFrames)(TWindow* explorer) = nullptr;
  bool (*openDatabase)() = nullptr;
  void (*lockMenuItem)() = nullptr;
  void (*closeDatabase)() = nullptr;
  int (*restoreLogin)() = nullptr;
  void (*showDialog)(unsigned command, TWindow* parent) = nullptr;
  void (*makeDragMan)() = nullptr;
  void (*deleteDragMan)() = nullptr;
  uint32_t (*currentPlace)() = nullptr;
};
void SetViewManHooks(const ViewManHooks& hooks);
const ViewManHooks& GetViewManHooks();

// Commands and messages of the view manager.
enum : unsigned {
  kCmQuitNow = 3318, kCmOpenExplorer = 3231,
  kCmHomePage = 3304, kCmFaq = 3305, kCmTechnical = 3306, kCmProduct = 3307,
  KD_HostTransferDone = 1325, KD_RefreshTree = 1249,
};

class CViewMan : public TMDIClient {
 public:
  CViewMan();
  // The document database, the session lock when no explorer released it, the icon
  // manager, the plug-in manager and the incoming list.
  ~CViewMan() override;

  // (Re)starts the mail library with this window; the result is MailStarted.
  void StartMail();
  // The first-paint preparation; once per process.
  void Startup();
  void OpenExplorer(void* place);
  // Refused while busy: the close is then made once the outermost busy work ends.
  bool CanClose() override;

  // Marks work that lets messages through while the view manager's windows are on its
  // stack (the start's preparation, a mail check), so that a close asked meanwhile
  // cannot delete them under it. Nests; a null view manager marks nothing.
  class BusyScope {
   public:
    explicit BusyScope(CViewMan* viewman);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    CViewMan* viewman;
  };

  // The tree window of the explorer in the first MDI child; null without one.
  HWND GetActiveTreeWindow() const;
  // Posts KD_RefreshTree to the tree window of every explorer; the number of children.
  int PostToExplorers(WPARAM first, LPARAM second);

  // --- Mail receiving
  void RequestHeaders();
  int CheckIncoming();
  // Documents and letters dispatched in bits 0-14; bit 15 when a document, form, letter
  // or receipt was dispatched.
  uint16_t GetMail(bool explicitCheck);
  void ClearMailQueues();
  // Receives every listed envelope until the list is empty or a drive lacks room.
  void ReceiveAll(bool explicitCheck);
  DispatchResult Dispatch(const EmEnvelope* envelope, HWND treeWindow);
  size_t IncomingCount() const { return incoming.size(); }
  // The shadowed "TEST MODE" label in the top right corner, drawn while "sys.Debug" is on.
  void PaintLabel(TDC& dc);

  TWindow* explorer = nullptr;

 protected:
  void SetupWindow() override;
  void EvPaint();
  LRESULT EvEnvelopeHeader(WPARAM, LPARAM header);
  LRESULT EvEnvelopeReceived(WPARAM, LPARAM envelope);
  LRESULT EvEnvelopeSent(WPARAM, LPARAM) { return 1; }
  LRESULT EvHostTransferDone(WPARAM first, LPARAM);
  void CmQuitNow();
  void CmOpenExplorer() { OpenExplorer(nullptr); }
  void CmWebPage(int which);
  void CmHomePage() { CmWebPage(0); }
  void CmFaq() { CmWebPage(1); }
  void CmTechnical() { CmWebPage(2); }
  void CmProduct() { CmWebPage(3); }
  void EvSize(uint sizeType, TSize& size);

 private:
  void AddPlugInItems();
  void AddWebPageItems();
  void CallStartPlugIns();
  void ClearIncoming();

  std::vector<EmEnvelope*> incoming;  // owned copies, in the order reported
  int busy = 0;              // open BusyScopes
  bool closeWanted = false;  // a close was refused while busy
  // What the dispatch kept during one ReceiveAll.
  uint16_t keptDocuments = 0;
  uint16_t keptReceipts = 0;
  bool keptAny = false;

  DECLARE_RESPONSE_TABLE(CViewMan);
};

// The result of the last InitMail; 1 once the preparation began; the exit procedure's
// answer to the last close.
extern int MailStarted;
extern int PreparationDone;
extern int ExitAgreed;
extern CViewMan* ViewMan;

// The web pages of commands 3304 to 3307: "KD.INI" [Interface] keys "HomePage", "FaqPage",
// "TechPage" and "ProductPage", or the addresses built in.
const char* WebPageAddress(int which);
