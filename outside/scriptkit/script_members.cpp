// The member tables. Each entry's function hands the call to the window library's host
// (when there is a field window or a canvas) and then to the data model's.
#include <array>
#include <cstring>
#include <utility>

#include "script_internal.h"
#include "textbound.h"

namespace sk {
namespace {

// Both hosts are borrowed and stay null until a library registers itself, so every user has to
// check them.
VScriptHost* g_data = nullptr;
VScriptHost* g_window = nullptr;

// Upper-cases one 1251 byte: 0x61 becomes 0x41, and 0xE0 becomes 0xC0. Bytes outside the two
// ranges are compared as they are. The argument must be unsigned, since a signed char of 0xE0
// would be negative and miss the second range.
unsigned char Fold(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0) return static_cast<unsigned char>(c - 32);
  return c;
}

}  // namespace

VScriptHost* DataHost() { return g_data; }
VScriptHost* WindowHost() { return g_window; }

void NotAvailable(VBasic* basic, const char* what, const char* library) {
  // Only the literals are converted from UTF-8. The names are appended byte for byte, so they must
  // be in 1251 already and must not be null.
  std::string text = cp::Cp1251FromUtf8("Функция ") + what +
                     cp::Cp1251FromUtf8(" недоступна: не подключена библиотека ") + library;
  if (basic) basic->SetRunError(text.c_str());
}

bool SameName(const char* a, const char* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (Fold(static_cast<unsigned char>(*a)) != Fold(static_cast<unsigned char>(*b))) return false;
  // The loop stops at the end of the shorter name, so the two are equal only if both end here. For
  // "Copy" and "CopyX" this compares 0 with 'X' and answers false.
  return *a == *b;
}

}  // namespace sk

bool IsMember(const char* member, int argc, const char* name, int count) {
  return argc == count && sk::SameName(member, name);
}

VRTType& MemberArg(VBasic* basic, int i) {
  // One object stands in for every missing argument. It is set back to 0 on each use because the
  // caller gets a writable reference, and two missing arguments of one call are the same object.
  static VRTType none;
  VRTType* arg = basic ? basic->GetArg(i) : nullptr;
  if (arg) return *arg;
  none.SetNumber(0);
  return none;
}

// Registering replaces the previous host without deleting it, and null takes it out. The host must
// outlive its registration, since calls go straight through the pointer.
void SetScriptDataHost(VScriptHost* host) { sk::g_data = host; }
void SetScriptWindowHost(VScriptHost* host) { sk::g_window = host; }

VScriptHost::~VScriptHost() = default;
// The default answers mean "not mine", so a host overrides just the operations it serves and the
// caller goes on to the next one.
int VScriptHost::CallFieldMember(VDocElemInfo*, VDocElem*, const char*, int, VBasic*, VRTType&) { return 0; }
int VScriptHost::CallFormMember(VFormInfo*, VFormWindow*, const char*, int, VBasic*, VRTType&) { return 0; }
int VScriptHost::LocateField(VFormInfo*, VFormWindow*, const char*, int&, int&) { return 0; }
int VScriptHost::SetField(VFormInfo*, VFormWindow*, VBaseObject*, VRTType&) { return 0; }
int VScriptHost::GetField(VFormInfo*, VFormWindow*, VBaseObject*, VRTType&) { return 0; }
int VScriptHost::CallElemMemberFunc(VFormInfo*, VFormWindow*, VBasic*, VRTType&, VBaseObject*, const char*, int) {
  return 0;
}
int VScriptHost::FieldKind(VDocElemInfo*) { return 0; }
const char* VScriptHost::FieldName(VDocElemInfo*) { return nullptr; }
const char* VScriptHost::FormName(VFormInfo*) { return nullptr; }

namespace {

// One table row without its function; the templates below add that from the row's position.
struct Desc {
  const char* name;
  int16_t argc;
  char type;
};

// Asks the window host first when the field has a window, then the data host. Without a field
// window the order turns round: data first, then window. Either way a host is asked at most once,
// and a call that neither takes ends in the error.
void FieldCall(const Desc& d, VDocElemInfo* info, VDocElem* field, VBasic* basic, VRTType& result) {
  VScriptHost* window = sk::WindowHost();
  VScriptHost* data = sk::DataHost();
  if (field && window && window->CallFieldMember(info, field, d.name, d.argc, basic, result)) return;
  if (data && data->CallFieldMember(info, field, d.name, d.argc, basic, result)) return;
  if (window && !field && window->CallFieldMember(info, field, d.name, d.argc, basic, result)) return;
  // The data model answers its members itself: what is left is the window library's.
  sk::NotAvailable(basic, d.name, "panekit");
}

// Unlike FieldCall, this does not ask the window host at all when there is no canvas.
void FormCall(const Desc& d, VFormInfo* form, VFormWindow* canvas, VBasic* basic, VRTType& result) {
  VScriptHost* window = sk::WindowHost();
  VScriptHost* data = sk::DataHost();
  if (canvas && window && window->CallFormMember(form, canvas, d.name, d.argc, basic, result)) return;
  if (data && data->CallFormMember(form, canvas, d.name, d.argc, basic, result)) return;
  sk::NotAvailable(basic, d.name, "panekit");
}

// VMemberFunc is a plain function pointer with no place for the member's name. Each row therefore
// gets its own instance with table and index fixed at compile time, and that instance looks up the
// name and count to pass to the hosts.
template <const Desc* D, size_t I>
void FieldEntry(VDocElemInfo* info, VDocElem* field, VBasic* basic, VRTType& result) {
  FieldCall(D[I], info, field, basic, result);
}

template <const Desc* D, size_t I>
void FormEntry(VFormInfo* form, VFormWindow* canvas, VBasic* basic, VRTType& result) {
  FormCall(D[I], form, canvas, basic, result);
}

// Expands to one entry per index. For kSign, which has a single row, the result is {"Clear", 0,
// 'D', &FieldEntry<kSign, 0>}.
template <const Desc* D, size_t... I>
std::array<VMemberEntry, sizeof...(I)> FieldTable(std::index_sequence<I...>) {
  return {{{D[I].name, D[I].argc, D[I].type, &FieldEntry<D, I>}...}};
}

template <const Desc* D, size_t... I>
std::array<VFormMemberEntry, sizeof...(I)> FormTable(std::index_sequence<I...>) {
  return {{{D[I].name, D[I].argc, D[I].type, &FormEntry<D, I>}...}};
}

// Common to all fields: what the editor shows for every field, and the address members.
constexpr Desc kCommon[] = {
    {"SetValue", 1, 'D'}, {"GetValue", 0, 'S'}, {"SetTimer", 1, 'D'}, {"KillTimer", 0, 'D'},
    {"AddAddressToCopy", 1, 'D'}, {"AddAddressToWriteAccess", 1, 'D'},
    {"AddAddressToVisibleAccess", 1, 'D'}, {"GetHWND", 0, 'D'}, {"GetClientHDC", 0, 'D'},
    {"KillAddressFromCopy", 1, 'D'}, {"KillAddressFromWriteAccess", 1, 'D'},
    {"KillAddressFromVisibleAccess", 1, 'D'}, {"SetAddress", 1, 'D'}, {"GetAddress", 0, 'S'},
    {"AddAddressToReceiptor", 1, 'D'},
};
// Search stands here twice, with 1 and with 5 arguments; the count picks the row and is passed on
// to the host. A new row only makes a member known, and a host still has to answer it.
constexpr Desc kEdit[] = {
    {"Clear", 0, 'D'}, {"DeleteLine", 1, 'D'}, {"SetSelection", 2, 'D'}, {"Cut", 0, 'D'},
    {"Copy", 0, 'D'}, {"Paste", 0, 'D'}, {"Undo", 0, 'D'}, {"GetLine", 1, 'S'},
    {"Insert", 1, 'D'}, {"GetNumLines", 0, 'D'}, {"Search", 1, 'D'}, {"Search", 5, 'D'},
    {"SetText", 1, 'D'},
};
constexpr Desc kCombo[] = {
    {"AddString", 1, 'D'}, {"GetString", 1, 'S'}, {"GetSelIndex", 0, 'D'}, {"GetCount", 0, 'D'},
    {"DeleteString", 1, 'D'}, {"SwapString", 2, 'D'},
};
// The rows equal those of kCombo, but kinds 2 and 3 keep separate tables, so a change to one does
// not reach the other.
constexpr Desc kList[] = {
    {"AddString", 1, 'D'}, {"GetString", 1, 'S'}, {"GetSelIndex", 0, 'D'}, {"GetCount", 0, 'D'},
    {"DeleteString", 1, 'D'}, {"SwapString", 2, 'D'},
};
constexpr Desc kCheck[] = {{"SetText", 1, 'D'}, {"SetCheck", 1, 'D'}};
constexpr Desc kButton[] = {{"PushDown", 0, 'D'}, {"SetText", 1, 'D'}};
constexpr Desc kTable[] = {
    {"SetCell", 3, 'D'}, {"GetCell", 2, 'S'}, {"CurrentCol", 0, 'D'}, {"CurrentRow", 0, 'D'},
    {"GetColWidth", 1, 'D'}, {"SetColWidth", 2, 'D'}, {"GetColHeader", 1, 'S'},
    {"SetColHeader", 2, 'D'}, {"GetCharHeight", 0, 'D'}, {"SetCharHeight", 1, 'D'},
    {"GetHeaderHeight", 0, 'D'}, {"SetHeaderHeight", 1, 'D'}, {"ClearRow", 1, 'D'},
    {"ClearCol", 1, 'D'}, {"FillArea", 5, 'D'}, {"Summ", 4, 'D'}, {"Min", 4, 'D'},
    {"Max", 4, 'D'}, {"Average", 4, 'D'}, {"SortByCol", 2, 'D'},
};
constexpr Desc kLink[] = {{"GetLink", 0, 'S'}, {"UnLink", 0, 'D'}};
constexpr Desc kSign[] = {{"Clear", 0, 'D'}};

// Several names also occur in the common field table. In a field's script, SetTimer with 1
// argument is therefore taken by the field and does not reach this table, while in a form's script
// it is the form's.
constexpr Desc kForm[] = {
    {"SetAddress", 2, 'D'}, {"GetAddress", 1, 'S'}, {"GetRoutePointsNumber", 0, 'D'},
    {"GetRoutePoint", 1, 'S'}, {"GetRoutePointAddress", 1, 'S'}, {"MarkRoutePoint", 2, 'D'},
    {"SetPageName", 2, 'D'}, {"AddPage", 1, 'D'}, {"GetCurrentPage", 0, 'D'},
    {"SetTimer", 1, 'D'}, {"KillTimer", 0, 'D'}, {"AddElem", 1, 'S'}, {"NumPages", 0, 'D'},
    {"NumElem", 0, 'D'}, {"InsertPage", 1, 'D'}, {"InsertPage", 2, 'D'}, {"DeletePage", 1, 'D'},
    {"AddElem", 2, 'S'}, {"SetTimeOut", 4, 'D'}, {"SetDocumentName", 1, 'D'},
    {"GetDocumentName", 0, 'S'}, {"GetStartTime", 0, 'D'}, {"GetLastModifyTime", 0, 'D'},
    {"GetReceiveTime", 0, 'D'}, {"IsModified", 0, 'D'}, {"GetCurrentRP", 0, 'D'},
    {"GetCurrentDeadLine", 0, 'D'}, {"GetRPTimeOut", 1, 'D'}, {"GetHWND", 0, 'D'},
    {"GetClientHDC", 0, 'D'}, {"GetPageWidth", 1, 'D'}, {"GetPageHeight", 1, 'D'},
    {"SetPageWidth", 2, 'D'}, {"SetPageHeight", 2, 'D'}, {"GetFormName", 0, 'S'},
    {"GetFormAuthor", 0, 'S'}, {"GetHistoryCount", 0, 'D'}, {"GetHistory", 1, 'S'},
    {"GetDeadLinePer", 1, 'D'}, {"GetLastDeadLine", 0, 'D'},
    {"GetFieldName", 2, 'S'}, {"CalcByRect", 4, 'D'},
};

// Takes the row count from the array's type, so adding a row to a list extends its table and its
// count without another edit.
template <size_t N>
constexpr auto Seq(const Desc (&)[N]) {
  return std::make_index_sequence<N>();
}

const auto kCommonTable = FieldTable<kCommon>(Seq(kCommon));
const auto kEditTable = FieldTable<kEdit>(Seq(kEdit));
const auto kComboTable = FieldTable<kCombo>(Seq(kCombo));
const auto kListTable = FieldTable<kList>(Seq(kList));
const auto kCheckTable = FieldTable<kCheck>(Seq(kCheck));
const auto kButtonTable = FieldTable<kButton>(Seq(kButton));
const auto kTableTable = FieldTable<kTable>(Seq(kTable));
const auto kLinkTable = FieldTable<kLink>(Seq(kLink));
const auto kSignTable = FieldTable<kSign>(Seq(kSign));
const auto kFormTable = FormTable<kForm>(Seq(kForm));

}  // namespace

// The first row that matches both name and count wins. Looking up "search" with 5 arguments in the
// edit table passes over the row with 1 and returns the next. A null table or a count of 0 gives
// null.
const VMemberEntry* FindMemberEntry(const VMemberEntry* table, int count, const char* name, int argc) {
  for (int i = 0; table && i < count; ++i)
    if (table[i].argCount == argc && sk::SameName(table[i].name, name)) return &table[i];
  return nullptr;
}

// Builds a pair of getters from one name: TABLE(Edit, kEditTable) defines GetEditMemberTable and
// GetEditMemberCount. Both are declared for export in scriptkit.h, so a new table needs its
// declarations there too.
#define TABLE(Name, table)                                                          \
  const VMemberEntry* Get##Name##MemberTable() { return table.data(); }            \
  int Get##Name##MemberCount() { return static_cast<int>(table.size()); }

TABLE(Common, kCommonTable)
TABLE(Edit, kEditTable)
TABLE(Combo, kComboTable)
TABLE(List, kListTable)
TABLE(Check, kCheckTable)
TABLE(Button, kButtonTable)
TABLE(Table, kTableTable)
TABLE(Link, kLinkTable)
TABLE(Sign, kSignTable)

const VMemberEntry* GetKindMemberTable(int kind, int& count) {
  // The numbers are an agreement with the hosts, whose FieldKind returns them. A new kind needs a
  // case here as well as its table. Each branch sets count, so the caller's earlier value does not
  // matter.
  switch (kind) {
    case 1: count = GetEditMemberCount(); return GetEditMemberTable();
    case 2: count = GetComboMemberCount(); return GetComboMemberTable();
    case 3: count = GetListMemberCount(); return GetListMemberTable();
    case 4: count = GetCheckMemberCount(); return GetCheckMemberTable();
    case 5: count = GetButtonMemberCount(); return GetButtonMemberTable();
    case 6: count = GetTableMemberCount(); return GetTableMemberTable();
    case 7: count = GetLinkMemberCount(); return GetLinkMemberTable();
    case 8: count = GetSignMemberCount(); return GetSignMemberTable();
    default: count = 0; return nullptr;
  }
}

// The form's rows have an entry type of their own because their functions take a form and a canvas
// instead of a field.
const VFormMemberEntry* GetFormMemberTable() { return kFormTable.data(); }
int GetFormMemberCount() { return static_cast<int>(kFormTable.size()); }
