/*
 * Stores a table as numbered rows of numbered cells, so cells nobody wrote take no room, and wraps
 * it as a form field with titles, fonts and heights. Rows are found through a sorted index that is
 * built on demand and marked stale by unpacking, swapping and sorting. Reordering changes the
 * numbers of the rows, not their places in the store. Searching the field and listing its contents
 * share one visitor, which passes over cells outside the bounds and later repeats of a number.
 */
#include "vtable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "a_str.h"
#include "dmids.h"
#include "dmstream.h"
#include "dmtext.h"
#include "vglobal.h"

int32_t VTableCell::Instances = 0;
int32_t VTableRow::Instances = 0;
int32_t VTableInfo::Instances = 0;

namespace dmsys {
void WarningBeep();
}

namespace {

// The buffers the sort, the search and the contents read cells through.
constexpr unsigned kReadBuffer = 1024;
constexpr int kRowNumWidth = 30;
constexpr int16_t kReadRowHeight = 12;  // a stored row height of 0 reads as this
// "[ Q7:Таблица ]" in code page 1251.
const char kTableText[] = "[ Q7:\xD2\xE0\xE1\xEB\xE8\xF6\xE0 ]";

// The stream reader is signed while rows and columns run to 65,535, so a stored 0xFFFF arrives as
// -1 and is turned back here. A failed read leaves `word` alone.
bool ReadWord(APack* pack, uint16_t& word) {
  int16_t w = 0;
  if (!dm::Read16(pack, w)) return false;
  word = static_cast<uint16_t>(w);
  return true;
}

// A cell's text as the 1024-character buffers hold it: up to its terminator, cut to 1023
// characters.
std::string_view Shown(const AString& text) {
  // The view points into the string itself and holds as long as that string is neither changed nor
  // removed.
  const size_t n = std::strlen(text.Val());
  return std::string_view(text.Val(), n < kReadBuffer ? n : kReadBuffer - 1);
}

}  // namespace

// --- VDataSource

VDataSource::VDataSource() { classId = kIdDataSource; }
VDataSource::~VDataSource() = default;
unsigned VDataSource::GetRows() { return 0; }
unsigned VDataSource::GetCols() { return 0; }
// Leaves the buffer as it was, without even a terminator.
void VDataSource::GetCell(char*, unsigned, unsigned, unsigned) {}
void VDataSource::PutCell(const char*, unsigned, unsigned) {}
void VDataSource::GetColName(char*, unsigned) {}

// --- VTableCell

VTableCell::VTableCell() : Col(0) {
  classId = kIdTableCell;
  ++Instances;
}

VTableCell::VTableCell(unsigned col, const char* text) : VTableCell() {
  Col = static_cast<uint16_t>(col);
  Text = text ? text : "";
}

VTableCell::~VTableCell() { --Instances; }

void VTableCell::Pack(APack* pack) const {
  if (!pack) return;
  dm::Write16(pack, Col);
  Text.Pack(pack);
}

void VTableCell::UnPack(APack* pack) {
  AString text;
  // Col is read straight into the cell, Text through a local, so a record cut short may change the
  // number and keep the old text.
  bool ok = pack && pack->IsValid() && ReadWord(pack, Col) && dm::ReadString(pack, text);
  if (ok) Text = text;
  SetValid(ok);
}

// --- VTableRow

VTableRow::VTableRow(unsigned row) : Row(static_cast<uint16_t>(row)), Cells(1) {
  classId = kIdTableRow;
  ++Instances;
}

VTableRow::~VTableRow() { --Instances; }

void VTableRow::Pack(APack* pack) const {
  if (!pack) return;
  dm::Write16(pack, Row);
  Cells.Pack(pack);
}

void VTableRow::UnPack(APack* pack) {
  bool clean = true;
  const bool ok = pack && pack->IsValid() && ReadWord(pack, Row) &&
                  dm::ReadList<VTableCell>(pack, Cells, clean);
  SetValid(ok && clean);
}

// Searches in store order, so the first cell of a repeated column counts. VisitShownCells follows
// the same rule.
VTableCell* VTableRow::FindCell(unsigned col) {
  for (int i = 0; i < Cells.Count(); ++i) {
    VTableCell& cell = Cells.At(i);
    if (cell.Col == col) return &cell;
  }
  return nullptr;
}

template class ATVector<VTableCell>;
template class ATVector<VTableRow>;

// --- VMyTableSource

VMyTableSource::VMyTableSource(int cols, int rows)
    : Rows(1), ColBound(static_cast<int16_t>(cols)), RowBound(static_cast<int16_t>(rows)) {
  classId = kIdMyTableSource;
}

VMyTableSource::~VMyTableSource() = default;

void VMyTableSource::Pack(APack* pack) const {
  // The bounds are not part of the record; after reading they are still those of the constructor
  // or of Restrict.
  if (pack) Rows.Pack(pack);
}

void VMyTableSource::UnPack(APack* pack) {
  bool clean = true;
  const bool ok = pack && pack->IsValid() && dm::ReadList<VTableRow>(pack, Rows, clean);
  // Cleared after a failed read too, because the rows may have been partly replaced.
  indexed_ = false;
  SetValid(ok && clean);
}

unsigned VMyTableSource::GetRows() { return RowBound < 0 ? 0 : static_cast<unsigned>(RowBound); }
unsigned VMyTableSource::GetCols() { return ColBound < 0 ? 0 : static_cast<unsigned>(ColBound); }

// Makes pairs of row number and store position. Rows stored as 5, 2, 5 give (2, 1) and (5, 0); the
// second 5 stays in the store but cannot be found by number.
void VMyTableSource::BuildIndex() {
  index_.clear();
  index_.reserve(static_cast<size_t>(Rows.Count()));
  for (int i = 0; i < Rows.Count(); ++i) index_.emplace_back(Rows.At(i).Row, i);
  // By number, and for a number that repeats the first in store order only.
  std::stable_sort(index_.begin(), index_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  index_.erase(std::unique(index_.begin(), index_.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               index_.end());
  indexed_ = true;
}

VTableRow* VMyTableSource::FindRow(unsigned row) {
  // Stored numbers have 16 bits, so a larger one cannot match.
  if (row > 0xFFFF) return nullptr;
  if (!indexed_) BuildIndex();
  // A stale entry causes one rebuild and a second search, which then works on fresh positions. A
  // number missing from the index answers null at once, so code that changes the rows in this
  // class also has to clear indexed_ or mend the index.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto it = std::lower_bound(index_.begin(), index_.end(), row,
                                     [](const auto& entry, unsigned r) { return entry.first < r; });
    if (it == index_.end() || it->first != row) return nullptr;
    // An entry that no longer fits the rows means they were changed behind the index.
    if (it->second < Rows.Count() && Rows.At(it->second).Row == row) return &Rows.At(it->second);
    BuildIndex();
  }
  return nullptr;
}

// A missing row or cell reads as the empty text, not as an error.
void VMyTableSource::GetCell(char* buffer, unsigned row, unsigned col, unsigned size) {
  VTableRow* stored = FindRow(row);
  VTableCell* cell = stored ? stored->FindCell(col) : nullptr;
  dm::CopyCut(buffer, size, cell ? cell->Text.Val() : "");
}

void VMyTableSource::PutCell(const char* text, unsigned row, unsigned col) {
  if (row > GetRows() || col > GetCols()) {
    dmsys::WarningBeep();
    return;
  }
  if (!text) text = "";
  VTableRow* stored = FindRow(row);
  if (!stored) {
    auto* made = new VTableRow(row);
    made->Cells.Add(new VTableCell(col, text));
    // The row belongs to the store once Add accepts it; after a refusal it and its cell are freed
    // here.
    if (Rows.Add(made) != kVectorOk) {
      delete made;
      return;
    }
    // FindRow has just made sure that the index exists. The new row stands last in the store, so
    // the other positions still hold and one insertion in number order saves a rebuild.
    const auto at = std::lower_bound(index_.begin(), index_.end(), row,
                                     [](const auto& entry, unsigned r) { return entry.first < r; });
    index_.insert(at, std::make_pair(static_cast<uint16_t>(row), Rows.Count() - 1));
    return;
  }
  VTableCell* cell = stored->FindCell(col);
  if (!cell) {
    auto* made = new VTableCell(col, text);
    if (stored->Cells.Add(made) != kVectorOk) delete made;
    return;
  }
  // Blanking a cell with an empty text or a single space removes it. Its row stays even without
  // cells, so the index remains right.
  if (text[0] == 0 || std::strcmp(text, " ") == 0)
    stored->Cells.Remove(cell);
  else
    cell->Text = text;
}

void VMyTableSource::GetColName(char* buffer, unsigned col) {
  // Column 1 gives "A" and 26 gives "Z". The buffer needs room for two characters, the letter and
  // the terminator.
  if (buffer) std::snprintf(buffer, 2, "%c", static_cast<char>(64 + col));
}

void VMyTableSource::SwapRow(int row1, int row2) {
  VTableRow* a = row1 >= 0 ? FindRow(static_cast<unsigned>(row1)) : nullptr;
  VTableRow* b = row2 >= 0 ? FindRow(static_cast<unsigned>(row2)) : nullptr;
  if (!a || !b) return;
  // Exchanging the numbers moves whole rows without touching their cells. Both rows must be
  // stored; if one is missing nothing happens.
  std::swap(a->Row, b->Row);
  indexed_ = false;
}

void VMyTableSource::Restrict(int cols, int rows) {
  // -1 leaves a bound as it is. Cells outside a smaller bound are not deleted: VisitShownCells
  // passes over them, and they show again when the bound grows.
  if (cols != -1) ColBound = static_cast<int16_t>(cols);
  if (rows != -1) RowBound = static_cast<int16_t>(rows);
}

// Sorts views of the cell texts and then renumbers the rows from 1, which closes gaps. Texts "b",
// "a", "c" in store order with a positive `order` give their rows the numbers 2, 1, 3. A row
// without the cell counts as empty, equal texts keep store order, and "10" comes before "9"
// because bytes are compared. The views hold because nothing but Row changes.
void VMyTableSource::SortByCol(unsigned col, int order) {
  const int n = Rows.Count();
  std::vector<std::pair<std::string_view, int>> keys;
  keys.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    VTableCell* cell = Rows.At(i).FindCell(col);
    keys.emplace_back(cell ? Shown(cell->Text) : std::string_view(), i);
  }
  // The exchanges of a bubble sort on strict order only: a stable sort. Views compare
  // their bytes unsigned, as the texts' comparison does.
  std::stable_sort(keys.begin(), keys.end(), [order](const auto& a, const auto& b) {
    const int c = a.first.compare(b.first);
    return order > 0 ? c < 0 : c > 0;
  });
  for (int k = 0; k < n; ++k) Rows.At(keys[k].second).Row = static_cast<uint16_t>(k + 1);
  indexed_ = false;
}

// Calls `visit` for each stored cell within the bounds until it answers false. The scratch members
// seen_ and row_ are shared between calls, so `visit` must not start another visit on the same
// table.
template <class Visit>
void VMyTableSource::VisitShownCells(bool ordered, Visit visit) {
  if (!indexed_) BuildIndex();
  const unsigned rows = GetRows(), cols = GetCols();
  // One mark for each column number from 0 to `cols`, so a column can serve as the index directly.
  seen_.assign(cols + 1, 0);
  // The first row of each number, in number order, or in store order.
  std::vector<int> positions;
  positions.reserve(index_.size());
  for (const auto& entry : index_)
    if (entry.first >= 1 && entry.first <= rows) positions.push_back(entry.second);
  if (!ordered) std::sort(positions.begin(), positions.end());
  for (int position : positions) {
    VTableRow& stored = Rows.At(position);
    // Most rows hold each column once, in column order: they are visited as they stand.
    bool plain = true;
    // Starting from 0, the test also rejects column 0. Columns 3, 1, 3 fail at the second cell and
    // take the longer way below.
    for (int i = 0, last = 0; i < stored.Cells.Count() && plain; ++i) {
      const int col = stored.Cells.At(i).Col;
      plain = col > last && col <= static_cast<int>(cols);
      last = col;
    }
    if (plain) {
      const int n = stored.Cells.Count();
      for (int i = 0; i < n; ++i)
        if (!visit(stored.Cells.At(i))) return;
      continue;
    }
    row_.clear();
    for (int i = 0; i < stored.Cells.Count(); ++i) {
      const VTableCell& cell = stored.Cells.At(i);
      // The first cell of a column wins: 3, 1, 3 leaves 3 and 1, which an ordered visit then turns
      // into 1 and 3.
      if (cell.Col < 1 || cell.Col > cols || seen_[cell.Col]) continue;
      seen_[cell.Col] = 1;
      row_.push_back(&cell);
    }
    // Clears just the marks this row set, which is cheaper than wiping the whole array for the
    // next row.
    for (const VTableCell* cell : row_) seen_[cell->Col] = 0;
    const auto byColumn = [](const VTableCell* a, const VTableCell* b) { return a->Col < b->Col; };
    if (ordered && !std::is_sorted(row_.begin(), row_.end(), byColumn))
      std::sort(row_.begin(), row_.end(), byColumn);
    for (const VTableCell* cell : row_)
      if (!visit(*cell)) return;
  }
}

// --- VTableInfo

VTableInfo::VTableInfo()
    : Cells(kTableCols, kTableRows),
      Columns(1),
      CurCol(1),
      CurRow(1),
      LeftCol(1),
      TopRow(1),
      RowCount(0),
      GridLines(kGridCols),
      RowHeight(0),
      HeaderHeight(0),
      RowNumWidth(kRowNumWidth),
      PrintedRows(0),
      PrintedCols(0),
      DataFont(nullptr),
      HeaderFont(nullptr),
      RowNumFont(nullptr) {
  classId = kIdTableInfo;
  Kind = kElemTable;
  Attr.Style = kTableStyle;
  Attr.X = 0;
  Attr.Y = 0;
  Attr.W = 100;
  Attr.H = 100;
  std::memset(CellBuffer, 0, sizeof CellBuffer);
  // Needs Cells to exist already, as the number of columns comes from its bounds; it also replaces
  // the zero heights set above.
  SetDefaults();
  ++Instances;
}

VTableInfo::VTableInfo(VPoint topLeft, VPoint bottomRight) : VTableInfo() {
  Attr.X = topLeft.x;
  Attr.Y = topLeft.y;
  Attr.W = bottomRight.x - topLeft.x;
  Attr.H = bottomRight.y - topLeft.y;
}

VTableInfo::~VTableInfo() {
  DeleteFonts();
  --Instances;
}

void VTableInfo::SetDefaults() {
  // Without global settings the fonts stay zeroed records.
  std::memset(&DataLogFont, 0, sizeof DataLogFont);
  if (VGlobal* settings = GETGLOBAL()) DataLogFont = settings->DefaultLogFont;
  HeaderLogFont = RowNumLogFont = DataLogFont;
  // Two units of room around the text, and two more for the header: a blank height of 14 gives 16
  // and 18.
  RowHeight = static_cast<int16_t>(BlankHeight(DataLogFont) + 2);
  HeaderHeight = static_cast<int16_t>(RowHeight + 2);
  Columns.RemoveAll();
  char name[2];
  for (unsigned col = 1; col <= Cells.GetCols(); ++col) {
    auto* column = new VViewCol;
    Cells.GetColName(name, col);
    column->Title = name;
    // A column the list refuses is still ours to free.
    if (Columns.Add(column) != kVectorOk) delete column;
  }
  RowNumWidth = kRowNumWidth;
}

// The order of these writes is the record format; UnPack has to read in exactly the same order.
void VTableInfo::Pack(APack* pack) const {
  if (!pack) return;
  VDocElemInfo::Pack(pack);
  Cells.Pack(pack);
  Columns.Pack(pack);
  dm::Write16(pack, CurCol);
  dm::Write16(pack, CurRow);
  dm::Write16(pack, LeftCol);
  dm::Write16(pack, TopRow);
  dm::Write16(pack, GridLines);
  WriteLogFont(*pack, DataLogFont);
  WriteLogFont(*pack, HeaderLogFont);
  WriteLogFont(*pack, RowNumLogFont);
  dm::Write16(pack, RowHeight);
  dm::Write16(pack, HeaderHeight);
  dm::Write16(pack, RowNumWidth);
}

void VTableInfo::UnPack(APack* pack) {
  classId = kIdTableInfo;
  VDocElemInfo::UnPack(pack);
  DeleteFonts();  // they were made from the records being replaced
  // A column list that was read through but reported as not clean lets the later fields be read,
  // yet the table still ends up not valid.
  bool clean = true;
  bool ok = IsValid() != 0;
  if (ok) {
    Cells.UnPack(pack);
    ok = Cells.IsValid() != 0;
  }
  ok = ok && dm::ReadList<VViewCol>(pack, Columns, clean);
  ok = ok && ReadWord(pack, CurCol) && ReadWord(pack, CurRow) && ReadWord(pack, LeftCol) &&
       ReadWord(pack, TopRow) && dm::Read16(pack, GridLines);
  ok = ok && ReadLogFont(*pack, DataLogFont) && ReadLogFont(*pack, HeaderLogFont) &&
       ReadLogFont(*pack, RowNumLogFont);
  ok = ok && dm::Read16(pack, RowHeight) && dm::Read16(pack, HeaderHeight) &&
       dm::Read16(pack, RowNumWidth);
  // Applied after a failed read as well, so the height does not stay 0.
  if (RowHeight == 0) RowHeight = kReadRowHeight;
  SetValid(ok && clean);
}

int VTableInfo::SetVRTProp(const char* name, VRTType& value) {
  return dm::SetValueProp(*this, name, value);
}

int VTableInfo::GetVRTProp(const char* name, VRTType& out) {
  return dm::GetValueProp(*this, name, out);
}

void VTableInfo::GetStringValue(char* out, unsigned size) { dm::CopyCut(out, size, kTableText); }

int VTableInfo::SearchString(const char* text, int exact) {
  if (!text) return 0;
  // An empty text is in every cell, the empty ones too.
  if (!text[0]) return Cells.GetRows() && Cells.GetCols() ? 1 : 0;
  AString wanted(text);
  // Capitals are made on both sides, here for the wanted text and below for each cell.
  if (!exact) wanted.Upper();
  const std::string_view part(wanted.Val());
  char upper[kReadBuffer];
  int found = 0;
  Cells.VisitShownCells(false, [&](const VTableCell& cell) {
    std::string_view shown = Shown(cell.Text);
    if (!exact) {
      // Shown gives at most 1023 characters, so the terminator always fits. Copying keeps the
      // cell's own text unchanged.
      std::memcpy(upper, shown.data(), shown.size());
      upper[shown.size()] = 0;
      shown = std::string_view(STRUPPER(upper), shown.size());
    }
    found = shown.find(part) != std::string_view::npos;
    // Answering false ends the visit at the first match.
    return !found;
  });
  return found;
}

// Writes the texts that are not empty in row and column order, each followed by a comma.
void VTableInfo::GetContentsAsString(char* out, unsigned size) {
  if (!out || size == 0) return;
  out[0] = 0;
  size_t length = 0;
  Cells.VisitShownCells(true, [&](const VTableCell& cell) {
    const std::string_view text = Shown(cell.Text);
    if (text.empty()) return true;
    // Cells go in whole or not at all, with one place kept for the terminator. With size 8 and the
    // texts "ab", "cd", "ef" the result is "ab,cd,": the third would need 6 + 3 places, so the
    // listing stops there.
    if (length + text.size() + 1 >= size) return false;
    std::memcpy(out + length, text.data(), text.size());
    length += text.size();
    out[length++] = ',';
    out[length] = 0;
    return true;
  });
}

void VTableInfo::AddStyleBits(uint32_t& style) { style |= kTableStyle; }

namespace {

// A script's row or column: a finite number whose whole part lies in 0 to 65,535.
bool CellIndex(const VRTType& value, unsigned& index) {
  if (!value.IsNumber() || !std::isfinite(value.num)) return false;
  // Cutting off the fraction turns 2.9 into 2 and -0.5 into 0, which is accepted. The range test
  // must come before the cast, since converting a number outside the unsigned range is undefined.
  const double whole = std::trunc(value.num);
  if (whole < 0 || whole > 65535) return false;
  index = static_cast<unsigned>(whole);
  return true;
}

}  // namespace

void VTableInfo::SetCell(VRTType& row, VRTType& col, VRTType& text) {
  unsigned r = 0, c = 0;
  // A text that is no string or an unusable index makes the call do nothing, and the script gets
  // no error.
  if (!text.IsString() || !CellIndex(row, r) || !CellIndex(col, c)) return;
  SetCell(text.GetString(), r, c);
}

void VTableInfo::GetCell(VRTType& row, VRTType& col, VRTType& result) {
  unsigned r = 0, c = 0;
  // `result` keeps its earlier value when an index is refused.
  if (!CellIndex(row, r) || !CellIndex(col, c)) return;
  // Scripts read through this smaller buffer, so they get less of a long text than the 1023
  // characters used in searching and sorting.
  char buffer[256];
  GetCell(buffer, r, c, sizeof buffer);
  result.SetString(buffer);
}
