// The dialogs that edit one address record (7201, 7202, 7203), the deletion
// question (7205), the new-address dialog (7204) and a caller's sort-order dialog.
// Records hold code page 866, the dialogs 1251.
#include <windows.h>

#include <string>

#include "q7adr.h"
#include "q7adrdict.h"
#include "q7adrdlg.h"
#include "q7msgbox.h"
#include "q7strings.h"
#include "q7text.h"
#include "textbound.h"
#include "wintext.h"

namespace q7 {
namespace {

// Edits address records through modal dialogs and hands the outcome back as small integers.
// EditAddress picks a dialog by the record's class and type and passes a pointer to an EditState
// on its own stack; the dialog procedure fills the fields from the record, and OK runs a store
// step that reads, checks, converts and writes them back. A failed check leaves the record
// untouched and the dialog open. NewAddress first asks for a type, then sends a fresh record down
// the same road before it joins the book. Confirmation and sort order are separate dialogs that
// only return a choice.
struct EditState {
  TAdrDictionary* book;
  TBaseAdr* record;
};

// The message of the last failing check and the field it sends the focus to.
struct Check {
  unsigned message = 0;
  int field = 0;
  // A later failure overwrites an earlier one, so the order of the calls sets the priority: the
  // last failing check is the one reported. With description and node both empty in
  // StoreAddressee, the node's message is shown and the node gets the focus.
  void Fail(bool failed, unsigned id, int control) {
    if (failed) *this = {id, control};
  }
};

// Cuts the text before it is checked: a mail name of 20 characters read with a limit of 16 reaches
// the length check as 16. The cut works on the single-byte text, so characters and bytes agree.
std::string Field(HWND dialog, int id, size_t chars) {
  std::string text = win::GetItemText(dialog, id);
  if (text.size() > chars) text.resize(chars);
  return text;
}

// Shows the check's message in the information box; false when a check failed.
bool Passed(HWND dialog, const Check& check) {
  if (!check.message) return true;
  MessageBoxTimed(dialog, Text(check.message), cp::Cp1251FromUtf8("Q7:Электронная почта"),
                  kBoxOk | kBoxIconInformation, kLibraryBoxTimeout, kIdOk);
  // With TRUE as the last argument the first one is a window handle. Moving the focus by this
  // message rather than SetFocus keeps the dialog's default button in step with it.
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, check.field)),
               TRUE);
  return false;
}

// Must run in WM_INITDIALOG, since Command later finds the state only through DWLP_USER. The
// pointer is borrowed from the function that opened the dialog.
EditState* Begin(HWND dialog, LPARAM lParam) {
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  CentreOnScreen(dialog);
  return reinterpret_cast<EditState*>(lParam);
}

EditState* StateOf(HWND dialog) {
  return reinterpret_cast<EditState*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// The one successful end of an editing dialog: it marks the book as modified, even when the texts
// equal the old ones, and returns the 1 that EditAddress takes for success.
void Finish(HWND dialog, EditState* state) {
  state->book->modified = 1;
  EndDialog(dialog, 1);
}

std::string Shown(const char* text866) { return From866(std::string_view(text866)); }

bool IsGateway(const TBaseAdr* record) { return record->type == kAdrGateway; }

// The addressee dialog: an individual addressee or a gateway.
void StoreAddressee(HWND dialog, EditState* state) {
  auto* record = static_cast<TAddresse*>(state->record);
  std::string description = Field(dialog, kEditDescription, 58);
  std::string name = Field(dialog, kEditMailName, 16);
  std::string node = Field(dialog, kEditNode, 12);
  Check check;
  check.Fail(description.empty(), kStrEmptyField, kEditDescription);
  check.Fail(description.size() >= kDescriptionSize,
             IsGateway(record) ? kStrLongGatewayName : kStrLongDescription, kEditDescription);
  check.Fail(name.size() > kMailNameSize - 1, kStrLongMailName, kEditMailName);
  check.Fail(name.empty(), kStrEmptyField, kEditMailName);
  check.Fail(node.size() > kNodeSize - 1, kStrLongNode, kEditNode);
  check.Fail(node.empty(), kStrEmptyField, kEditNode);
  // Nothing is written to the record until all checks have passed, so a refused entry cannot leave
  // it half changed.
  if (!Passed(dialog, check)) return;
  record->SetDescription(To866(description));
  record->SetMailName(name);
  record->SetNode(node);
  Finish(dialog, state);
}

void StoreExternal(HWND dialog, EditState* state) {
  auto* record = static_cast<TExtAddresse*>(state->record);
  std::string address = Field(dialog, kEditExternal, 240);
  std::string comment = Field(dialog, kEditComment, 57);
  Check check;
  // Address checks come after the comment's, so when both fields are empty the address is reported
  // first.
  check.Fail(comment.size() >= kDescriptionSize, kStrLongComment, kEditComment);
  check.Fail(comment.empty(), kStrEmptyField, kEditComment);
  check.Fail(address.size() > kExternalSize - 1, kStrLongExternal, kEditExternal);
  check.Fail(address.empty(), kStrEmptyField, kEditExternal);
  if (!Passed(dialog, check)) return;
  record->SetDescription(To866(comment));
  record->SetExternal(To866(address));
  Finish(dialog, state);
}

void StoreGroupName(HWND dialog, EditState* state) {
  std::string name = Field(dialog, kEditGroupName, 58);
  Check check;
  check.Fail(name.empty(), kStrEmptyField, kEditGroupName);
  check.Fail(name.size() >= kDescriptionSize, kStrLongGroupName, kEditGroupName);
  if (!Passed(dialog, check)) return;
  state->record->SetDescription(To866(name));
  // A group may be held in a TAddresse, which also has a mail name and a node. Both are emptied so
  // that a group carries nothing but its name.
  if (auto* group = dynamic_cast<TAddresse*>(state->record)) {
    group->SetMailName("");
    group->SetNode("");
  }
  Finish(dialog, state);
}

// WM_COMMAND of an editing dialog: OK stores through the given step, "Отказ" ends.
INT_PTR Command(HWND dialog, WPARAM wParam, void (*store)(HWND, EditState*)) {
  EditState* state = StateOf(dialog);
  // Controls can send WM_COMMAND before WM_INITDIALOG has stored the state; such messages are left
  // unhandled.
  if (!state) return FALSE;
  if (LOWORD(wParam) == IDOK) {
    // The store step ends the dialog itself when it succeeds. TRUE is returned after a failed
    // check too, because the command has been dealt with and the user goes on editing.
    store(dialog, state);
    return TRUE;
  }
  if (LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

// Points at the caller's strings, which stay alive while AskConfirm waits for the dialog.
struct ConfirmState {
  const std::string* text;
  const std::string* caption;
};

struct NewState {
  TAdrDictionary* book;
  TKnot* node;
  // Bit mask of record types, tested as 1u << type.
  unsigned allowed;
};

// The order matters: the first allowed entry is the one preselected when the dialog opens.
const struct {
  int radio;
  uint8_t type;
} kTypeRadios[] = {{kRadioIndividual, kAdrIndividual},
                   {kRadioGroup, kAdrGroup},
                   {kRadioGateway, kAdrGateway},
                   {kRadioExternal, kAdrExternal}};

// An external needs a gateway: only a gateway's node takes one.
unsigned Allowed(const NewState& state) {
  auto* record = state.node ? static_cast<TBaseAdr*>(state.node->reference) : nullptr;
  bool gatewayNode = record && record->type == kAdrGateway;
  return gatewayNode ? state.allowed : state.allowed & ~(1u << kAdrExternal);
}

}  // namespace

int EditAddress(HWND parent, TAdrDictionary& book, TBaseAdr* record) {
  // The record of the root node is refused, as is null; both give the same 0 as a cancelled
  // dialog.
  if (!record || record == book.root->reference) return 0;
  EditState state{&book, record};
  auto param = reinterpret_cast<LPARAM>(&state);
  INT_PTR result = 0;
  if (dynamic_cast<TExtAddresse*>(record))
    result = RunLibraryDialog(kExternalDialog, parent, DLGEXTADRWNDPROC, param);
  else if (record->type == kAdrGroup)
    result = RunLibraryDialog(kGroupNameDialog, parent, DLGGROUPNAMEWNDPROC, param);
  else if (dynamic_cast<TAddresse*>(record))
    result = RunLibraryDialog(kAddresseeDialog, parent, DLGADRWNDPROC, param);
  return result == 1 ? 1 : 0;
}

int AskConfirm(HWND parent, const std::string& text, const std::string& caption) {
  ConfirmState state{&text, &caption};
  return static_cast<int>(RunLibraryDialog(kConfirmDialog, parent, DLGGETCONFIRMPROC,
                                           reinterpret_cast<LPARAM>(&state)));
}

int NewAddress(HWND parent, TAdrDictionary& book, TKnot* node, unsigned allowedTypes) {
  // Without a node the new record goes under the root. The same node decides in Allowed whether an
  // external may be chosen.
  NewState state{&book, node ? node : book.root, allowedTypes};
  INT_PTR type = RunLibraryDialog(kNewAddressDialog, parent, DLGTYPEADRWNDPROC,
                                  reinterpret_cast<LPARAM>(&state));
  // The dialog returns the type plus one, which keeps a type of 0 apart from cancel. A type of 2
  // comes back as 3 and is turned back into 2 for MakeRecord.
  if (type <= 0) return 0;
  TBaseAdr* record = book.MakeRecord(static_cast<uint8_t>(type - 1));
  // The record is edited before it joins the book, so a cancelled entry needs only a delete and
  // the tree is not touched.
  if (EditAddress(parent, book, record) != 1) {
    delete record;
    return 0;
  }
  book.Add(record, state.node, true);
  return 1;
}

}  // namespace q7

using namespace q7;

extern "C" INT_PTR CALLBACK DLGADRWNDPROC(HWND dialog, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
  if (message == WM_COMMAND) return Command(dialog, wParam, StoreAddressee);
  if (message != WM_INITDIALOG) return FALSE;
  auto* record = static_cast<TAddresse*>(Begin(dialog, lParam)->record);
  win::SetItemText(dialog, kEditDescription, Shown(record->description));
  win::SetItemText(dialog, kEditMailName, record->mailName);
  win::SetItemText(dialog, kEditNode, record->node);
  // Gateways share this dialog with individual addressees; just the title and labels differ.
  if (IsGateway(record)) {
    win::SetText(dialog, cp::Cp1251FromUtf8("Ввод/Редактирование имени Шлюза"));
    win::SetItemText(dialog, kLabelDescription, cp::Cp1251FromUtf8("Название Шлюза"));
    win::SetItemText(dialog, kLabelMailName, cp::Cp1251FromUtf8("Почтовый ящик"));
    win::SetItemText(dialog, kLabelNode, cp::Cp1251FromUtf8("Узел"));
  }
  return TRUE;
}

extern "C" INT_PTR CALLBACK DLGEXTADRWNDPROC(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  if (message == WM_COMMAND) return Command(dialog, wParam, StoreExternal);
  if (message != WM_INITDIALOG) return FALSE;
  auto* record = static_cast<TExtAddresse*>(Begin(dialog, lParam)->record);
  win::SetItemText(dialog, kEditComment, Shown(record->description));
  win::SetItemText(dialog, kEditExternal, Shown(record->external));
  return TRUE;
}

extern "C" INT_PTR CALLBACK DLGGROUPNAMEWNDPROC(HWND dialog, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  if (message == WM_COMMAND) return Command(dialog, wParam, StoreGroupName);
  if (message != WM_INITDIALOG) return FALSE;
  win::SetItemText(dialog, kEditGroupName, Shown(Begin(dialog, lParam)->record->description));
  return TRUE;
}

extern "C" INT_PTR CALLBACK DLGGETCONFIRMPROC(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<ConfirmState*>(lParam);
    CentreOnScreen(dialog);
    win::SetText(dialog, *state->caption);
    win::SetItemText(dialog, kConfirmText, *state->text);
    // The system icon is shared, so nobody has to destroy it. The cast fits the constant to the
    // wide function whichever character set the build uses.
    HICON icon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_QUESTION));
    SendDlgItemMessageW(dialog, kConfirmIcon, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  // Answers become 1 for yes, 2 for all, -1 for no and 0 for cancel. No and cancel stay distinct
  // so the caller can tell a refusal from breaking off.
  switch (LOWORD(wParam)) {
    case kConfirmYes:
    case IDOK: EndDialog(dialog, 1); return TRUE;
    case kConfirmNo: EndDialog(dialog, -1); return TRUE;
    case kConfirmAll: EndDialog(dialog, 2); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
  }
  return FALSE;
}

extern "C" INT_PTR CALLBACK DLGTYPEADRWNDPROC(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    CentreOnScreen(dialog);
    unsigned allowed = Allowed(*reinterpret_cast<NewState*>(lParam));
    bool checked = false;
    // If only group and gateway are allowed, the individual and external buttons are disabled,
    // group is checked and gateway stays selectable.
    for (const auto& radio : kTypeRadios) {
      bool on = (allowed & (1u << radio.type)) != 0;
      EnableWindow(GetDlgItem(dialog, radio.radio), on);
      if (on && !checked) CheckDlgButton(dialog, radio.radio, BST_CHECKED);
      checked = checked || on;
    }
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  if (LOWORD(wParam) != IDOK) return FALSE;
  auto* state = reinterpret_cast<NewState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // The mask is worked out again and applied to the checked button. If no allowed type is checked,
  // 0 goes back and NewAddress treats it as cancel.
  unsigned allowed = state ? Allowed(*state) : 0;
  int type = 0;  // the checked type + 1
  for (const auto& radio : kTypeRadios)
    if ((allowed & (1u << radio.type)) && IsDlgButtonChecked(dialog, radio.radio) == BST_CHECKED)
      type = radio.type + 1;
  EndDialog(dialog, type);
  return TRUE;
}

extern "C" INT_PTR CALLBACK DLGSORTADRESSEWNDPROC(HWND dialog, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
  static const int kOrders[] = {kRadioSortFirst, kRadioSortSecond, kRadioSortThird};
  if (message == WM_INITDIALOG) {
    CentreOnScreen(dialog);
    // The current order arrives as 1 to 3 and leaves in the same numbering: 2 checks the second
    // button and, left alone, returns 2. Other values preselect nothing.
    if (lParam >= 1 && lParam <= 3) CheckDlgButton(dialog, kOrders[lParam - 1], BST_CHECKED);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  if (LOWORD(wParam) != IDOK) return FALSE;
  // Stays 0 when no button is checked, the same result as cancel.
  int order = 0;
  for (int i = 0; i < 3; ++i)
    if (IsDlgButtonChecked(dialog, kOrders[i]) == BST_CHECKED) order = i + 1;
  EndDialog(dialog, order);
  return TRUE;
}
