/*
 * Puts a report into a dialog's edit control: text given at construction waits as a pointer until
 * set-up, and later text replaces it while the window exists.
 */
#include "vdlgmend.h"

#include "notekit.h"

namespace {

// "Справка"
constexpr char kHelpCaption[] = "\xD1\xEF\xF0\xE0\xE2\xEA\xE0";
// "Q7:Папирикс", "Внешняя процедура поиска и устранений ошибок в хранилище сервера
// документов.", "Версия 1.0 (июль 1997)", "(c) Группа разработки хранилищ, 1996-1997"
constexpr char kHelpText[] =
    "{b}Q7:\xCF\xE0\xEF\xE8\xF0\xE8\xEA\xF1{n}\r\n"
    "\xC2\xED\xE5\xF8\xED\xFF\xFF \xEF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xEF\xEE\xE8\xF1\xEA\xE0 "
    "\xE8 \xF3\xF1\xF2\xF0\xE0\xED\xE5\xED\xE8\xE9 \xEE\xF8\xE8\xE1\xEE\xEA \xE2 "
    "\xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9\xE5 \xF1\xE5\xF0\xE2\xE5\xF0\xE0 "
    "\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xEE\xE2.\r\n"
    "\xC2\xE5\xF0\xF1\xE8\xFF 1.0 (\xE8\xFE\xEB\xFC 1997)\r\n"
    "(c) \xC3\xF0\xF3\xEF\xEF\xE0 \xF0\xE0\xE7\xF0\xE0\xE1\xEE\xF2\xEA\xE8 "
    "\xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9, 1996-1997";

}  // namespace

// Commands other than 998 fall through to the base table, which the closing buttons rely on.
DEFINE_RESPONSE_TABLE1(VDlgMendBase, VDialog)
  EV_COMMAND(IdHelp, CmHelp),
END_RESPONSE_TABLE;

VDlgMendBase::VDlgMendBase(TWindow* parent, const char* text)
    : VDialog(parent, TResId(100), MendModule()), Report(new TEdit(this, IdReport)), Text(text) {}

VDlgMendBase::~VDlgMendBase() = default;

void VDlgMendBase::SetupWindow() {
  // The base goes first because it binds Report to its control; before that there is no edit
  // window to fill.
  VDialog::SetupWindow();
  if (Text) Report->SetText(Text);
}

void VDlgMendBase::ShowReport(const char* text) {
  // Text arriving before creation or after closing is dropped, not kept for a later set-up.
  if (!HWindow || !text) return;
  Report->SetText(text);
  // Paints immediately, so the report appears even while the caller is busy and dispatches no
  // messages.
  Report->UpdateWindow();
}

void VDlgMendBase::ShutDownWindow(int retVal) { Destroy(retVal); }

void VDlgMendBase::CmHelp() { MarkupMessageBox(HWindow, kHelpText, kHelpCaption, 0); }
