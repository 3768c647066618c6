// The selection dialog 7200: browsing the group tree, choosing addressees and
// editing the book; EMLSELECTADDRESS and DLGBOXSELECTADDRESSE run it.
#include <windows.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "q7adr.h"
#include "q7adrdict.h"
#include "q7adrdlg.h"
#include "q7adrfunc.h"
#include "q7items.h"
#include "q7session.h"
#include "q7text.h"
#include "textbound.h"
#include "wintext.h"

namespace q7 {
namespace {

enum class List { kAddressees, kGroups, kSelected };

// Dialog 7205 answers the book's deletion questions while the dialog runs.
class DialogConfirm : public TDeleteConfirm {
 public:
  HWND owner = nullptr;
  Answer Ask(const std::string& text, const std::string& caption) override {
    // Any code other than 0, 1 and 2 counts as a plain no.
    switch (AskConfirm(owner, text, caption)) {
      case 1: return kYes;
      case 2: return kAll;
      case 0: return kRefuse;
      default: return kNo;
    }
  }
};

// The state of one run of the dialog. It lives on the stack of SelectAddress and the window
// carries a pointer to it. Line i of a book list stands for entry i of its vector, so the two must
// be refilled together.
struct Selection {
  TAdrDictionary* book = nullptr;
  uint16_t mode = 0;
  const char* title = nullptr;
  EmAddressItemArray* items = nullptr;
  // Tells a confirmed run that altered the selection from one that did not.
  bool changed = false;
  TKnot* current = nullptr;  // whose path and sub-groups the group list shows
  TKnot* shown = nullptr;    // whose members the addressee list shows
  // The list that had the focus last, kept while a button has it. It can be the selected list,
  // whereas browsing remembers which of the two book lists was used last.
  List focus = List::kAddressees;
  List browsing = List::kAddressees;
  std::vector<TKnot*> groupLines;          // the node of each line of the group list
  std::vector<TBaseAdr*> addresseeLines;  // the record of each line of the addressee list
  DialogConfirm confirm;
  HWND dialog = nullptr;

  bool Multiple() const { return (mode & kSelectMultiple) != 0; }
  HWND Item(int id) const { return GetDlgItem(dialog, id); }
};

std::string Utf(const char* text) { return cp::Cp1251FromUtf8(text); }

// The casts are unchecked, so the element must be a reference to an address record. The result is
// null where no record is attached, and callers test for that where it matters.
TBaseAdr* RecordOf(TElement* element) {
  return static_cast<TBaseAdr*>(static_cast<TXReference*>(element)->reference);
}

void AddLine(HWND list, const std::string& text) {
  std::wstring wide = win::Wide(text);
  // Lines are matched to vector entries by number, so the list box has to keep the order in which
  // they are added.
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

// Windows answers -1 when no line is selected, which is why callers test for a negative line.
int LineOf(HWND list) { return static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)); }

// Root first.
std::vector<TKnot*> PathTo(TKnot* node) {
  std::vector<TKnot*> path;
  // Each parent goes in at the front, so the node itself ends up last and FillGroups finds the
  // current group at the end.
  for (TEList* up = node; up; up = up->parent) path.insert(path.begin(), static_cast<TKnot*>(up));
  return path;
}

std::unordered_set<TKnot*> LiveNodes(TKnot* root) {
  std::unordered_set<TKnot*> live{root};
  std::vector<TKnot*> pending{root};
  while (!pending.empty()) {
    TKnot* node = pending.back();
    pending.pop_back();
    for (TElement* e = node->head; e; e = e->next)
      if (e->kind == kElementList) {
        live.insert(static_cast<TKnot*>(e));
        pending.push_back(static_cast<TKnot*>(e));
      }
  }
  return live;
}

// The deepest node of a path taken before a deletion that is still in the tree. The
// old pointers are only compared, never followed.
TKnot* DeepestLive(const std::vector<TKnot*>& path, const std::unordered_set<TKnot*>& live,
                   TKnot* root) {
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    if (live.count(*it)) return *it;
  return root;
}

void LabelSelect(Selection& s, bool replace) {
  win::SetText(s.Item(kButtonSelect), Utf(replace ? "Заменить" : "Выбрать"));
}

// Falls back to the current group when no line is selected, so callers get a node as long as a
// current group is set.
TKnot* GroupLineNode(Selection& s) {
  int line = LineOf(s.Item(kListGroups));
  return line >= 0 && line < static_cast<int>(s.groupLines.size()) ? s.groupLines[line]
                                                                     : s.current;
}

TBaseAdr* SelectedAddressee(Selection& s) {
  int line = LineOf(s.Item(kListAddressees));
  return line >= 0 && line < static_cast<int>(s.addresseeLines.size()) ? s.addresseeLines[line]
                                                                         : nullptr;
}

std::string Description(const TBaseAdr* record, const char* missing) {
  return record ? From866(std::string_view(record->description)) : Utf(missing);
}

// The path from the root to the current group, then its sub-groups; the line of
// `select` is selected when it is one of them, else the current group's.
void FillGroups(Selection& s, TKnot* select) {
  HWND list = s.Item(kListGroups);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  s.groupLines = PathTo(s.current);
  // The current group is the last of the path. For a path of three nodes depth is 2, the current
  // group is indented by 6 blanks and its sub-groups by 9.
  size_t depth = s.groupLines.size() - 1;
  for (size_t level = 0; level <= depth; ++level)
    AddLine(list, std::string(3 * level, ' ') +
                      Description(RecordOf(s.groupLines[level]), "??err??"));
  for (TElement* e = s.current->head; e; e = e->next) {
    if (e->kind != kElementList) continue;
    s.groupLines.push_back(static_cast<TKnot*>(e));
    AddLine(list, std::string(3 * (depth + 1), ' ') + Description(RecordOf(e), "???Error???"));
  }
  size_t line = depth;
  for (size_t i = 0; i < s.groupLines.size(); ++i)
    if (s.groupLines[i] == select) line = i;
  SendMessageW(list, LB_SETCURSEL, line, 0);
}

// An external record shows its external text, one with a mail name shows name and node, and
// anything else, including no selection, blanks the field.
void ShowAddress(Selection& s) {
  TBaseAdr* record = SelectedAddressee(s);
  std::string text;
  if (auto* external = dynamic_cast<TExtAddresse*>(record))
    text = From866(std::string_view(external->external));
  else if (auto* addresse = dynamic_cast<TAddresse*>(record))
    text = TrimRight(addresse->mailName) + "." + TrimRight(addresse->node);
  win::SetItemText(s.dialog, kAddressText, text);
}

void ShowMembers(Selection& s, TKnot* node, int line = 0) {
  s.shown = node;
  HWND list = s.Item(kListAddressees);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  s.addresseeLines.clear();
  for (TElement* e = node->head; e; e = e->next) {
    TBaseAdr* record = RecordOf(e);
    // Skipped elements get neither a line nor a vector entry, which keeps the two numbered alike.
    if (e->kind == kElementList || !record || !IsAddressee(record)) continue;
    s.addresseeLines.push_back(record);
    AddLine(list, Description(record, ""));
  }
  int last = static_cast<int>(s.addresseeLines.size()) - 1;
  SendMessageW(list, LB_SETCURSEL, line < last ? line : last, 0);
  ShowAddress(s);
}

void FillSelected(Selection& s, int line = -1) {
  HWND list = s.Item(kListSelected);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (uint16_t i = 0; i < s.items->count; ++i) {
    const EmAddressItem* item = s.items->items[i];
    // EmMakeItem stores a single blank for a missing description, so a blank one counts as none
    // and the address is shown instead.
    bool described = item->description && TrimRight(item->description) != "";
    AddLine(list, From866(std::string_view(described ? item->description : item->address)));
  }
  int last = s.items->count - 1;
  if (line >= 0) SendMessageW(list, LB_SETCURSEL, line < last ? line : last, 0);
}

void MakeCurrent(Selection& s, TKnot* node) {
  s.current = node;
  FillGroups(s, node);
  ShowMembers(s, node);
}

// In multiple mode a group can be chosen, whole or as its members; otherwise the selected
// addressee is taken. Something already chosen returns early, so neither the items nor the changed
// mark are touched.
void Select(Selection& s) {
  int added = 0;
  if (s.browsing == List::kGroups && s.Multiple()) {
    TKnot* node = GroupLineNode(s);
    TBaseAdr* record = RecordOf(node);
    if (!record || EmContainsRecord(s.items, record)) return;
    if (IsDlgButtonChecked(s.dialog, kCheckExpand) == BST_CHECKED) {
      added = AddMembers(s.items, node, true);
    } else {
      EmAddRecord(s.items, record);
      added = 1;
    }
  } else {
    TBaseAdr* record = SelectedAddressee(s);
    if (!record || EmContainsRecord(s.items, record)) return;
    // Single selection replaces: the old items go before the new one is added, and the button then
    // reads as a replacement.
    if (!s.Multiple()) {
      while (s.items->count > 0) EmRemoveItem(s.items, 0);
      LabelSelect(s, true);
    }
    EmAddRecord(s.items, record);
    added = 1;
  }
  if (added > 0) s.changed = true;
  FillSelected(s);
}

// While groups are browsed a new group goes under the current one. Otherwise the new record goes
// into the group on the selected line, and is external when that group's own record is a gateway.
void New(Selection& s) {
  TAdrDictionary& book = *s.book;
  bool group = s.browsing == List::kGroups;
  TKnot* node = group ? s.current : GroupLineNode(s);
  TBaseAdr* owner = RecordOf(node);
  uint8_t type = group ? kAdrGroup
                 : owner && owner->type == kAdrGateway ? kAdrExternal
                                                       : kAdrIndividual;
  TBaseAdr* record = book.MakeRecord(type);
  // Until Add is called the record belongs to this function, so an unconfirmed edit has to delete
  // it.
  if (EditAddress(s.dialog, book, record) != 1) {
    delete record;
    return;
  }
  book.Add(record, node, false);
  if (group)
    MakeCurrent(s, s.current);
  else
    ShowMembers(s, s.shown, LineOf(s.Item(kListAddressees)));
}

void Edit(Selection& s) {
  if (s.browsing == List::kGroups) {
    TKnot* node = GroupLineNode(s);
    // The root cannot be edited.
    if (node == s.book->root || EditAddress(s.dialog, *s.book, RecordOf(node)) != 1) return;
    FillGroups(s, node);
    ShowMembers(s, s.shown, LineOf(s.Item(kListAddressees)));
    return;
  }
  int line = LineOf(s.Item(kListAddressees));
  if (EditAddress(s.dialog, *s.book, SelectedAddressee(s)) == 1) ShowMembers(s, s.shown, line);
}

void Delete(Selection& s) {
  // With the selected list in use, the line is dropped from the selection and the book is left
  // alone.
  if (s.focus == List::kSelected) {
    int line = LineOf(s.Item(kListSelected));
    if (line < 0 || line >= s.items->count) return;
    EmRemoveItem(s.items, line);
    s.changed = true;
    FillSelected(s, line);
    return;
  }
  TAdrDictionary& book = *s.book;
  // The path is taken before the deletion because the parent links of freed nodes could not be
  // followed afterwards.
  std::vector<TKnot*> currentPath = PathTo(s.current);
  TKnot* shown = s.shown;
  if (s.browsing == List::kGroups) {
    TKnot* node = GroupLineNode(s);
    if (node == book.root || !RecordOf(node)) return;
    // The parent becomes the current group.
    TKnot* parent = node->parent ? static_cast<TKnot*>(node->parent) : book.root;
    currentPath = PathTo(parent);
    shown = parent;
    book.Delete(parent, RecordOf(node));
  } else {
    TBaseAdr* record = SelectedAddressee(s);
    if (!record) return;
    book.Delete(GroupLineNode(s), record);
  }
  book.modified = 1;
  // The deletion may have taken any node of the tree: keep only those still in it.
  std::unordered_set<TKnot*> live = LiveNodes(book.root);
  s.current = DeepestLive(currentPath, live, book.root);
  // The group shown before is selected again if it survived, else the new current group.
  // ShowMembers then follows the line just selected, so both lists agree.
  FillGroups(s, live.count(shown) ? shown : s.current);
  ShowMembers(s, GroupLineNode(s));
}

// The book is saved on Cancel as well as on OK: cancelling gives up the selection, not the edits
// made to the book.
void Close(Selection& s, int result) {
  s.book->Save();
  EndDialog(s.dialog, result);
}

void Open(Selection& s) {
  // Cleared at the start, so that a later mark comes from this run.
  s.book->ClearModified();
  CentreOnScreen(s.dialog);
  s.confirm.owner = s.dialog;
  // The book now points into this run's state, and SelectAddress has to withdraw the pointer
  // before that state goes.
  s.book->SetConfirm(&s.confirm);
  s.current = s.book->root;
  FillGroups(s, s.current);
  ShowMembers(s, s.current);
  FillSelected(s);
  if (s.title) win::SetText(s.dialog, s.title);
  // In this mode the expand box is ticked and locked, so choosing a group brings in its members.
  if (s.mode & kSelectExpand) {
    CheckDlgButton(s.dialog, kCheckExpand, BST_CHECKED);
    EnableWindow(s.Item(kCheckExpand), FALSE);
  }
  if (!s.Multiple()) {
    EnableWindow(s.Item(kCheckExpand), FALSE);
    LabelSelect(s, s.items->count > 0);
  }
  SetFocus(s.Item(kListAddressees));
}

// Focus received by one of the three lists.
void Focused(Selection& s, List list) {
  s.focus = list;
  if (list != List::kSelected) s.browsing = list;
  bool addressees = list == List::kAddressees;
  // A group cannot be chosen in single mode, so the button is disabled while the group list has
  // the focus.
  EnableWindow(s.Item(kButtonSelect), addressees || s.Multiple());
  if (!s.Multiple()) LabelSelect(s, addressees && s.items->count > 0);
}

INT_PTR Notify(Selection& s, int id, int code) {
  if (code == LBN_SETFOCUS) {
    Focused(s, id == kListAddressees ? List::kAddressees
               : id == kListGroups   ? List::kGroups
                                     : List::kSelected);
    return TRUE;
  }
  if (id == kListAddressees && code == LBN_SELCHANGE) ShowAddress(s);
  if (id == kListAddressees && code == LBN_DBLCLK) Select(s);
  // Reloading is skipped when the group is already shown, which keeps the selected addressee line.
  if (id == kListGroups && code == LBN_SELCHANGE && GroupLineNode(s) != s.shown)
    ShowMembers(s, GroupLineNode(s));
  // A double click on a line of the path moves up the tree, and on a sub-group moves down.
  if (id == kListGroups && code == LBN_DBLCLK) MakeCurrent(s, GroupLineNode(s));
  return TRUE;
}

// A copy of the caller's items with their address texts raised; items without an
// address text, and entries past the capacity, are left out.
EmAddressItemArray* Preselection(const EmAddressItemArray* given) {
  EmAddressItemArray* copy = EmNewItemArray();
  if (!given) return copy;
  // The slots are enlarged before anything is added, so the caller's items fit without further
  // growth. The new array is still empty, so nothing has to be moved.
  if (given->capacity > copy->capacity) {
    delete[] copy->items;
    copy->capacity = given->capacity;
    copy->items = new EmAddressItem*[given->capacity]();
  }
  for (uint16_t i = 0; i < HeldCount(*given); ++i) {
    const EmAddressItem* item = given->items[i];
    if (!item || !item->address) continue;
    auto* made = new EmAddressItem{};
    EmCopyItem(made, item);
    EmAddItem(copy, made);
  }
  return copy;
}

// The two selections DLGBOXSELECTADDRESSE keeps, freed when the library unloads.
struct KeptSelections {
  EmAddressItemArray* multiple = nullptr;
  EmAddressItemArray* single = nullptr;
  ~KeptSelections() {
    EmFreeItemArray(multiple);
    EmFreeItemArray(single);
  }
} kept;

}  // namespace
}  // namespace q7

using namespace q7;

extern "C" INT_PTR CALLBACK DLGSELECTADDRESSEWNDPROC(HWND dialog, UINT message, WPARAM wParam,
                                                     LPARAM lParam) {
  // The pointer is null until WM_INITDIALOG has stored it, and commands that arrive earlier are
  // ignored.
  auto* s = reinterpret_cast<Selection*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    s = reinterpret_cast<Selection*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    // The handle must be set before Open, which reaches the controls through it.
    s->dialog = dialog;
    Open(*s);
    return FALSE;  // the focus is set
  }
  if (message != WM_COMMAND || !s) return FALSE;
  int id = LOWORD(wParam);
  switch (id) {
    case kListAddressees:
    case kListGroups:
    case kListSelected: return Notify(*s, id, HIWORD(wParam));
    case kButtonSelect: Select(*s); return TRUE;
    case kButtonNew: New(*s); return TRUE;
    case kButtonEdit: Edit(*s); return TRUE;
    case kButtonDelete: Delete(*s); return TRUE;
    case IDOK: Close(*s, 1); return TRUE;
    case IDCANCEL: Close(*s, 0); return TRUE;
  }
  return FALSE;
}

int16_t EMLSELECTADDRESS(EmWindow parent, const EmAddressItemArray* preselected,
                         EmAddressItemArray** result, const char* title, uint16_t mode) {
  return q7::SelectAddress(Dictionary(), parent, preselected, result, title, mode);
}

// Returns 0 without a result, 1 when a confirmed selection was changed and 2 when it was confirmed
// unchanged. In the last two cases the array in result passes to the caller.
int16_t q7::SelectAddress(TAdrDictionary* book, EmWindow parent,
                          const EmAddressItemArray* preselected, EmAddressItemArray** result,
                          const char* title, uint16_t mode) {
  if (!result) return 0;
  *result = nullptr;
  if (!book) return 0;
  Selection s;
  s.book = book;
  s.mode = mode;
  s.title = title;
  s.items = Preselection(preselected);
  INT_PTR answer =
      RunLibraryDialog(kSelectDialog, static_cast<HWND>(parent), DLGSELECTADDRESSEWNDPROC,
                       reinterpret_cast<LPARAM>(&s));
  // The confirmation object is part of s, so the book must let go of it before this function
  // returns.
  book->SetConfirm(nullptr);
  // A dialog that could not be run ends here too, and the working copy is freed.
  if (answer != 1) {
    EmFreeItemArray(s.items);
    return 0;
  }
  *result = s.items;
  return s.changed ? 1 : 2;
}

int16_t DLGBOXSELECTADDRESSE(EmWindow parent, uint16_t mode) {
  // Any non-zero mode uses the multiple slot. The kept array serves as the preselection of the
  // next call.
  EmAddressItemArray*& slot = mode ? kept.multiple : kept.single;
  EmAddressItemArray* chosen = nullptr;
  int16_t result = EMLSELECTADDRESS(parent, slot, &chosen, mode ? nullptr : "Single selection",
                                    mode);
  // After a cancel the earlier selection stays. Otherwise the old array can be freed, because the
  // dialog worked on a copy.
  if (result != 0) {
    EmFreeItemArray(slot);
    slot = chosen;
  }
  return result;
}
