#pragma once
// The folder tree pane of an explorer: it paints the process-wide tree of places, keeps
// the current, selected and command places, opens documents in the explorer's document
// view and owns the five logical timers of the client's background work. Every tree
// window shows the same places (PlaceTree); the database (DBMan) must be open before the
// first one is made.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cplace.h"
#include "histlist.h"
#include "owl.h"

class CExplorer;
class CTreeWindow;
class VDocInfo;

// Messages between the explorer's panes, and the drag manager's to the tree window.
enum : unsigned { UWM_TABOUT = 1169 };
// The list of unread documents, also asked for by outside modules.
enum : unsigned { KD_ShowNotRead = 1296 };

// Flags of GetMail: asked for (the user's command or the end of a host connection), the
// mail timer, the start of work.
enum : int { kMailExplicit = 1, kMailTimer = 2, kMailStart = 4 };

// How ShowPlace was asked.
enum : int { kShowClick = 1, kShowOpen = 2, kShowTick = 4, kShowReset = 8 };

// Delete flags: for good instead of into the trash.
enum : uint16_t { kDeleteForGood = 0x1 };

// The logical timers of a tree window.
enum : unsigned {
  kTimerShow = 1, kTimerMail = 2, kTimerChangeCheck = 3, kTimerAutoSave = 4, kTimerControl = 5,
};

// What the mail check (timer 2) and the control check (timer 5) run; set by their modules.
// Unset, timer 5 runs InControlTimer and timer 2 GetMail (kMailTimer).
struct TreeTimerHooks {
  void (*mailCheck)(CTreeWindow& tree) = nullptr;
  void (*controlCheck)(CTreeWindow& tree) = nullptr;
};
void SetTreeTimerHooks(const TreeTimerHooks& hooks);

class CTreeWindow : public TWindow, public CDocumentFinder {
 public:
  // Builds or loads the tree when no other tree window exists.
  CTreeWindow(TWindow* parent, CExplorer* explorer, CDocument* startDocument);
  // Stores the tree; the last tree window frees it.
  ~CTreeWindow() override;
  // Kills the timers; yes.
  bool CanClose() override;
  CPlace* FindDocumentByIdent(const AUniqueIdent& ident) override;

  // --- Painting and places
  // The row height from the options' tree font, the bold variant, and the root current.
  void SetTreeFont();
  int SetCurrent(CPlace* place);  // 0 when it already was
  void SetCurrentAtPoint(const TPoint& point);
  void SetSelected(CPlace* place);
  // Repaints one shown place; the current, selected and focus flags are added here.
  void PaintPlace(CPlace* place, int flags);
  // 0 and 3: every explorer (0 as 1); 1: from the place (null: current) down; 2: the place.
  void Refresh(int mode, CPlace* place = nullptr);
  int ShowPlace(CPlace* place, int flags);
  // 1 when the document is shown, 0 when the view kept the one it had.
  int OpenDocumentInView(CDocument* document);
  int LeaveEditedDocument();
  void ScrollToCurrent();
  void MoveTreeWindow(const TRect& rect);
  void SetScrollRange();
  // The whole tree on the context in tree coordinates, from the place list anew.
  void PaintTree(TDC& dc);
  // The layout pass of a paint on a screen context: the places' rectangles anew.
  void RecalcTree();
  // The shown place under the client point, or null (or the current place).
  CPlace* PlaceAtPoint(const TPoint& point);
  CPlace* PlaceAtPointOrCurrent(const TPoint& point);
  CPlace* FindPlaceAbove(CPlace* place);
  CPlace* FindPlaceBelow(CPlace* place);

  // --- Timers
  // Registers the five timers with the logical timer manager, then SetTimers.
  void ArmTimers();
  // The intervals of timers 4, 5 and 2 from the options.
  void SetTimers();
  // value x unit x 1000 ms in 64 bits, clamped to the timer manager's largest interval;
  // 0 for a value of 0 or below.
  static unsigned long TimerInterval(long value, int unitCode);

  // --- Mail
  // The mail check: the number of documents and letters received (0 to 32767); 0 when it
  // did not run ("AutoGetMail" off without kMailExplicit, a check running, hook 113's
  // veto). The remote build hands timer and start checks to the outside mail program and
  // answers 1; the local mailbox is read when the connection ends (KD_HostTransferDone).
  int GetMail(int flags);
  // True while a mail check runs, in any tree window.
  static bool MailBusy();
  // The command "Приемка документов": what GetMail received; else a box (the remote
  // build's offers the host connection).
  int Receive();
  void CmReceive() { Receive(); }
  // Sound, the notice box and the unread list after `count` documents arrived.
  void NotifyIncoming(int count);

  // --- Selection and navigation
  // Expands its path, refreshes every tree, makes it current and selected and shows it;
  // flag 2 brings the main window up, flag 1 sends the focus to the right pane.
  void SelectPlace(CPlace* place, int flags);
  void ExpandPath(CPlace* place);
  // -1 toggles, 0 collapses, 1 expands; the old state, or -1 for a document.
  int SetFolderOpen(CPlace* place, int mode);
  void ResortFolder();
  void ShowFolderStatus();
  void GoPrevious();
  void GoNext();
  void GoFirst();
  void GoLast();
  void OpenNth(int n);
  void GoToFolder();

  // --- Folder commands
  // A new folder under the parent (null: the command place's folder) at its head, made
  // current; without `always`, an alive folder of the name is the answer. Hook 101.
  CFolder* CreateFolder(const char* name, CFolder* parent, int always);
  void CmNewFolder();
  // Hooks 109 and 110 around the input box; a copy keeps its name.
  void CmRename();
  // Writes the place's name and description into its stored document only: 1, or 0
  // when the database refused.
  int StoreProperties(CDocument* place);
  // Flags 0x10 documents, 0x20 subfolders, 0x1 for good; hooks 105 and 106. 0 when vetoed.
  int ClearFolder(CFolder* folder, int flags);
  void CmClearFolder();
  // Clears the marked folders, or the folder, with the flags the dialog gave.
  void ClearPlaces(CFolder* folder, int flags);
  void CmProperties();
  // The properties dialog of the place (folder or document): non-zero on OK. Unset, the
  // command does nothing.
  static int (*EditProperties)(CTreeWindow& tree, CPlace* place);

  // --- Document commands
  // A document from a chosen form in the current place's folder, current and shown.
  CDocument* CreateNewDocument();
  void CmNewDocument() { CreateNewDocument(); }
  // A document of its own (new identifier, same state and history) beside the original.
  void CmDuplicate();
  // A copy of the document (a copy state and new identifier unless the form keeps the
  // original's); null after the box for a folder or a sent copy.
  CDocument* CreateCopy(CPlace* place);
  void CmCopy();
  void ShowRoute();
  void CmPrepareReply();
  void CmNewMailMessage();
  // Printing is the explorer's: both print nothing.
  int PrintPlace(CPlace*) { return 1; }
  int PrintCurrent() { return 1; }
  // The history dialog over the document's story events; unset, the chart shows nothing.
  static void (*ShowHistoryChart)(CTreeWindow& tree, VDocInfo& document);

  // --- Documents under control
  // 1 when the document's route gives the user a deadline: marked, listed and its
  // time-out event run. Documents in the trash are left as they are (0).
  int CheckControl(CDocument* place);
  // Checks every marked document; the number under control (0 while a check runs).
  int CheckInControl(int withProgress);
  // Timer 5: the check, then the sound, the box and the list as the options say.
  void InControlTimer();
  const std::vector<CDocument*>& ControlList() const { return controlList; }
  // The explorer's list of documents under control; unset, none is shown.
  static void (*ShowControlList)(CTreeWindow& tree);

  // --- Input
  // -1 toggles, 0 clears, 1 sets the mark; the old state.
  int SetMark(CPlace* place, int mode);
  void CmMark();
  void CmUnmarkAll();
  void CmMarkFolder() { MarkFolderDocuments(1); }
  void CmUnmarkFolder() { MarkFolderDocuments(0); }
  // The module "PlugInF11" names, when the plug-in manager lists it by that file name.
  void CallF11PlugIn();

  // --- Deleting, moving and the trash
  // 1 done; 0 refused (a system place, hook 107, a box, or a move the view refused).
  int DeletePlace(CPlace* place, int confirm, uint16_t flags);
  // Into the target's folder (null: the current place's); 1 moved, 0 refused.
  int MovePlace(CPlace* target, CPlace* place);
  void DestroyPlace(CPlace* place);
  // 1 emptied or nothing to do, 0 refused.
  int EmptyTrash();
  // Deletes the marked places, or the command place; Shift deletes for good.
  void CmDelete();
  void CmEmptyTrash();

  // --- Unsaved changes
  void SetModified(CPlace* place, int mode);
  void AutoSave();
  void DropAutoSaveCopies(CPlace* place);
  // Null: the edited document. 0.
  int SaveDocument(CPlace* place);
  void SaveAllDocuments();
  void CmSave();
  void DiscardChanges(CPlace* place, int reopen);
  void CmUndoChanges();
  int HasModifiedDocuments();
  // The document's hidden copy in the autosave folder, by link or by identifier.
  CDocument* FindAutoSaveCopy(CDocument* document) const;

  CExplorer* Explorer() const { return explorer; }
  CPlace* Current() const { return current; }
  CPlace* Selected() const { return selected; }
  CPlace* CommandPlace() const { return commandPlace; }
  CDocument* EditedPlace() const { return editedPlace; }
  VDocInfo* EditedDocument() const { return editedDocument; }
  // The explorer's pane forgets the edited document (the view owned it).
  void ForgetEditedDocument();
  int TreeHeight() const { return treeHeight; }
  int RestTicks() const { return restTicks; }
  CPlace* LastPainted() const { return lastPainted; }
  bool HasFocus() const { return hasFocus; }
  CHistoryList* OpenedHistory() const { return opened.get(); }
  CHistoryList* ReceivedHistory() const { return received.get(); }

  // The tree window made last.
  static CTreeWindow* Active;

 protected:
  void SetupWindow() override;
  // Kills the timers while the window still exists.
  void CleanupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvTimer(uint timerId);
  void EvSize(uint sizeType, TSize& size);
  void EvSetFocus(HWND lost);
  void EvKillFocus(HWND gained);
  LRESULT EvTabOut(WPARAM, LPARAM);
  LRESULT EvRefreshTree(WPARAM flags, LPARAM place);
  void EvKeyDown(uint key, uint repeatCount, uint flags);
  void EvDropFiles(TDropInfo drop);
  // The record of both is the drag manager's CDragInfo: the point and the dragged place.
  LRESULT EvDragOver(WPARAM, LPARAM record);
  LRESULT EvDrop(WPARAM, LPARAM record);
  LRESULT EvDragCancel(WPARAM, LPARAM);
  // The dispatch's KD_DocumentReceived (wParam 1 a letter, lParam its KDReceivedDocument):
  // 1 placed, 0 refused; KD_ReceiptReceived takes the VDocReceipt of lParam.
  LRESULT EvDocumentReceived(WPARAM letter, LPARAM record);
  LRESULT EvReceiptReceived(WPARAM, LPARAM receipt);
  // wParam non-zero: the connection was cut short (0 answered).
  LRESULT EvHostTransferDone(WPARAM interrupted, LPARAM);

 private:
  int PaintSubtree(TDC& dc, CPlace* place, int x, int y, int depth);
  void PaintDocuments(TDC& dc, CFolder* folder, int x, int& y);
  void Connect(TDC& dc, const CPlace* place);
  int PlaceFlags(const CPlace* place) const;
  int RowHeight() const { return CPlace::RowHeight; }
  int ScrollX() const;
  int ScrollY() const;
  void Show(CPlace* place);  // current, selected, shown and scrolled to
  void FirstOrLast(bool last);
  void KillTimers();
  void MarkFolderDocuments(int mode);
  // Stores a reply or mail message in the folder and selects it.
  void PlaceNewDocument(CFolder* folder, VDocInfo* document);
  // The next new folder's proposal follows the name given.
  void FollowFolderName(const char* name);

  std::unique_ptr<CHistoryList> opened, received, created;
  CExplorer* explorer;
  CDocument* startDocument;
  int treeHeight = 0;
  bool hasFocus = false;
  int restTicks = 0;
  bool shown = false;
  bool timerBusy = false;
  bool doubleClick = false;
  bool menuBusy = false;
  bool timersArmed = false;
  CPlace* current = nullptr;
  CPlace* selected = nullptr;
  CPlace* lastPainted = nullptr;
  CPlace* commandPlace = nullptr;
  CDocument* editedPlace = nullptr;
  std::vector<CDocument*> controlList;
  AString folderStem;  // empty: the stem of the first proposal
  int folderCounter = 1;
  VDocInfo* editedDocument = nullptr;

  DECLARE_RESPONSE_TABLE(CTreeWindow);
};
