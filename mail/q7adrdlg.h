#pragma once
// The address-book dialogs (Windows build only): the selection dialog 7200 and the
// editing, confirmation and new-address dialogs it opens. Each opens from the
// library's module, centred, and gives the focus back when it closes.
#include <windows.h>

#include <string>

#include "q7ml.h"
#include "q7window.h"

class TAdrDictionary;
class TBaseAdr;
class TKnot;

extern "C" {
Q7ML_API INT_PTR CALLBACK DLGSELECTADDRESSEWNDPROC(HWND dialog, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
Q7ML_API INT_PTR CALLBACK DLGADRWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
Q7ML_API INT_PTR CALLBACK DLGEXTADRWNDPROC(HWND dialog, UINT message, WPARAM wParam,
                                           LPARAM lParam);
Q7ML_API INT_PTR CALLBACK DLGGROUPNAMEWNDPROC(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam);
Q7ML_API INT_PTR CALLBACK DLGGETCONFIRMPROC(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam);
Q7ML_API INT_PTR CALLBACK DLGTYPEADRWNDPROC(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam);
// A sort-order dialog of the caller's (template "SORT_ADR"): lParam the current order
// 1 to 3; it ends with the order of the checked button, 0 for none or cancel.
Q7ML_API INT_PTR CALLBACK DLGSORTADRESSEWNDPROC(HWND dialog, UINT message, WPARAM wParam,
                                                LPARAM lParam);
}

namespace q7 {

enum : int {
  kSelectDialog = 7200,
  kAddresseeDialog = 7201,
  kExternalDialog = 7202,
  kGroupNameDialog = 7203,
  kNewAddressDialog = 7204,
  kConfirmDialog = 7205,
};

// Controls of the selection dialog.
enum : int {
  kListAddressees = 200,
  kListGroups = 201,
  kListSelected = 202,
  kButtonNew = 203,
  kButtonEdit = 204,
  kButtonSelect = 206,
  kButtonCopy = 207,  // no action; outside the visible area
  kAddressText = 208,
  kCheckExpand = 209,
  kButtonDelete = 141,
  kButtonHelp = 998,  // no action; outside the visible area
};

// Controls of the editing dialogs: 7201 description, mail name, node and their
// labels; 7202 comment and address; 7203 name.
enum : int {
  kEditDescription = 135,
  kEditMailName = 136,
  kEditNode = 137,
  kEditComment = 138,
  kEditExternal = 135,
  kEditGroupName = 139,
  kLabelDescription = 200,
  kLabelMailName = 201,
  kLabelNode = 202,
};

// Controls of the confirmation dialog 7205 and the new-address dialog 7204.
enum : int { kConfirmYes = 6, kConfirmNo = 7, kConfirmAll = 101, kConfirmText = 100,
             kConfirmIcon = 102 };
enum : int { kRadioIndividual = 130, kRadioGroup = 131, kRadioExternal = 132,
             kRadioGateway = 134 };
// Radio buttons of a sort-order dialog, for the orders 1, 2 and 3.
enum : int { kRadioSortFirst = 140, kRadioSortSecond = 132, kRadioSortThird = 141 };

// Edits a record in its dialog (7201 individual or gateway, 7202 external, 7203
// group): 1 after OK, the record changed and the book marked modified; 0 after
// "Отказ" or for a record that no dialog edits.
Q7ML_API int EditAddress(HWND parent, TAdrDictionary& book, TBaseAdr* record);
// Dialog 7205 over a built text and caption (1251): 1 yes, -1 no, 2 all, 0 refuse.
Q7ML_API int AskConfirm(HWND parent, const std::string& text, const std::string& caption);
// Dialog 7204 on a node with the allowed record types (bit 1 << type): 1 when a
// record of the checked type was made, edited and placed.
Q7ML_API int NewAddress(HWND parent, TAdrDictionary& book, TKnot* node, unsigned allowedTypes);

}  // namespace q7
