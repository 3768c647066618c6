// Copy and paste of cells: a block of the registered format, whose data names a temporary
// file in the grid library's own folder, or one cell as text.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "gxgrid.h"
#include "gxrect.h"
#include "textbound.h"
#include "wintext.h"

uint16_t VGridex::CLIP_FORMAT = 0;

namespace {

constexpr wchar_t kClipFormatName[] = L"zuxa_rectangle_table";
constexpr size_t kClipBlockBytes = 144;   // the block holds the file's path, ended
constexpr size_t kTextBlockBytes = 16384; // a copied cell's text buffer
constexpr size_t kMostPastedChars = 16383;
constexpr wchar_t kFolderName[] = L"gridex30";

// "Формат не зарегистрирован!", "Ошибка буфера"
constexpr char kNotRegistered[] =
    "\xD4\xEE\xF0\xEC\xE0\xF2 \xED\xE5 \xE7\xE0\xF0\xE5\xE3\xE8\xF1\xF2\xF0\xE8\xF0\xEE\xE2\xE0\xED!";
constexpr char kClipCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xE1\xF3\xF4\xE5\xF0\xE0";

void Beep() { ::MessageBeep(UINT(-1)); }

// The folder of copied blocks under the user's temporary folder, the same for every program
// of the system that the user runs; empty when there is no temporary folder.
std::wstring BlockFolder() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
  if (!n || n > MAX_PATH) return {};
  std::wstring folder(temp, n);
  if (folder.back() != L'\\') folder += L'\\';
  return folder + kFolderName;
}

// The names GetTempFileName makes without a prefix: one to four hex digits and ".tmp".
bool IsBlockFileName(const std::wstring& name) {
  const size_t dot = name.find(L'.');
  if (dot < 1 || dot > 4 || ::CompareStringOrdinal(name.c_str() + dot, -1, L".tmp", -1, TRUE) != CSTR_EQUAL)
    return false;
  return std::all_of(name.begin(), name.begin() + dot, [](wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
  });
}

// A regular file directly in the folder of copied blocks, named as a copy names it.
bool IsBlockFile(const std::wstring& path) {
  const std::wstring folder = BlockFolder();
  if (folder.empty() || path.size() <= folder.size() + 1 || path[folder.size()] != L'\\') return false;
  if (::CompareStringOrdinal(path.c_str(), int(folder.size()), folder.c_str(), int(folder.size()), TRUE) !=
      CSTR_EQUAL)
    return false;
  if (!IsBlockFileName(path.substr(folder.size() + 1))) return false;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

// A new empty file of a unique name in the folder of blocks, as a 1251 path that fits the
// clipboard block; empty when none can be made.
std::string NewBlockFile() {
  const std::wstring folder = BlockFolder();
  if (folder.empty()) return {};
  ::CreateDirectoryW(folder.c_str(), nullptr);
  wchar_t path[MAX_PATH];
  if (!::GetTempFileNameW(folder.c_str(), L"", 0, path)) return {};
  const std::string narrow = win::Narrow(path);
  if (narrow.size() < kClipBlockBytes && win::Wide(narrow) == path) return narrow;
  ::DeleteFileW(path);
  return {};
}

// A movable block of `bytes` zero bytes with `data` at its start.
HGLOBAL MakeBlock(const void* data, size_t length, size_t bytes) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (!block) return nullptr;
  std::memcpy(::GlobalLock(block), data, length);
  ::GlobalUnlock(block);
  return block;
}

// The clipboard for the window while the object lives.
class TClipboard {
 public:
  explicit TClipboard(HWND owner) : Open(::OpenClipboard(owner) != 0) {}
  ~TClipboard() {
    if (Open) ::CloseClipboard();
  }
  const bool Open;
};

}  // namespace

// ---- Copy ----

void VGridex::CopyToClipboard() {
  if (SelStartCol && SelStartRow && SelEndCol && SelEndRow)
    CopyBlock();
  else
    CopyText();
}

void VGridex::CopyBlock() {
  TClipboard clipboard(HWindow);
  if (!clipboard.Open) return Beep();
  const UINT format = ::RegisterClipboardFormatW(kClipFormatName);
  if (!format) {
    win::ShowMessageBox(HWindow, kNotRegistered, kClipCaption, MB_OK);
    return;
  }
  CLIP_FORMAT = static_cast<uint16_t>(format);
  if (!::EmptyClipboard()) return;
  const unsigned rows = SelEndRow - SelStartRow + 1, cols = static_cast<unsigned>(SelEndCol - SelStartCol + 1);
  // A block past what the format's vector may hold could not be pasted anywhere.
  if (uint64_t(rows) * cols > kRectMaxItems) return Beep();
  const std::string path = NewBlockFile();
  if (path.empty()) return Beep();
  VRectStringTable table(rows, cols);
  char text[kGridBufferBytes + 1];
  for (unsigned i = 0; i < rows; ++i)
    for (unsigned j = 0; j < cols; ++j) {
      text[0] = 0;
      DBGetCell(text, SelStartRow + i, static_cast<uint>(SelStartCol) + j);
      text[kGridBufferBytes] = 0;
      table.Cell(i, j) = text;
    }
  HGLOBAL block = nullptr;
  if (SaveRectFile(path.c_str(), table)) block = MakeBlock(path.c_str(), path.size() + 1, kClipBlockBytes);
  if (!block || !::SetClipboardData(format, block)) {
    if (block) ::GlobalFree(block);
    AFile16::DeleteFile(path.c_str());
    return Beep();
  }
  std::strcpy(ClipFile, path.c_str());
}

void VGridex::CopyText() {
  TClipboard clipboard(HWindow);
  if (!clipboard.Open) return Beep();
  if (!::EmptyClipboard()) return;
  auto text = std::make_unique<char[]>(kTextBlockBytes);
  text[0] = 0;
  DBGetCell(text.get(), AbsRow(), static_cast<uint>(AbsCol()));
  text[kTextBlockBytes - 1] = 0;
  const std::wstring wide = win::Wide(text.get());
  HGLOBAL block = MakeBlock(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t), (wide.size() + 1) * sizeof(wchar_t));
  if (!block || !::SetClipboardData(CF_UNICODETEXT, block)) {
    if (block) ::GlobalFree(block);
    Beep();
  }
}

// The clipboard lets go of this grid's block: its file goes with it.
LRESULT VGridex::EvDestroyClipboard(WPARAM, LPARAM) {
  if (ClipFile[0]) AFile16::DeleteFile(ClipFile);
  ClipFile[0] = 0;
  return 0;
}

// ---- Paste ----

void VGridex::PasteFromClipboard() {
  if (ReadOnly) return Beep();
  TClipboard clipboard(HWindow);
  if (!clipboard.Open) return Beep();
  // Looked up by name: every program gets the same id, whichever grid copied.
  const UINT format = ::RegisterClipboardFormatW(kClipFormatName);
  bool sound = true;
  if (format && ::IsClipboardFormatAvailable(format))
    sound = PasteBlock(::GetClipboardData(format));
  else if (::IsClipboardFormatAvailable(CF_UNICODETEXT))
    sound = PasteText(::GetClipboardData(CF_UNICODETEXT));
  if (!sound) Beep();
  Invalidate(true);
  UpdateWindow();
}

bool VGridex::PasteBlock(HANDLE block) {
  const auto* data = block ? static_cast<const char*>(::GlobalLock(block)) : nullptr;
  if (!data) return false;
  const size_t size = std::min(::GlobalSize(block), kClipBlockBytes);
  const std::string path(data, strnlen(data, size));
  const bool ended = path.size() < size;
  ::GlobalUnlock(block);
  VRectStringTable table;
  if (!ended || !IsBlockFile(win::Wide(path)) || !LoadRectFile(path.c_str(), table)) return false;
  char text[kRectCellChars + 1];
  const uint row0 = AbsRow(), col0 = static_cast<uint>(AbsCol());
  for (unsigned i = 0; i < table.Rows; ++i)
    for (unsigned j = 0; j < table.Cols; ++j) {
      table.CopyCell(i, j, text);
      DBPutCell(text, row0 + i, col0 + j);
    }
  return true;
}

// The text up to its end or the block's, at most 16383 characters, in 1251 and cut to
// what the hooks take.
bool VGridex::PasteText(HANDLE block) {
  const auto* data = block ? static_cast<const wchar_t*>(::GlobalLock(block)) : nullptr;
  if (!data) return false;
  const size_t most = std::min(::GlobalSize(block) / sizeof(wchar_t), kMostPastedChars);
  std::string text = win::Narrow(std::wstring_view(data, wcsnlen(data, most)));
  ::GlobalUnlock(block);
  if (text.size() > kRectCellChars) text.resize(kRectCellChars);
  DBPutCell(text.data(), AbsRow(), static_cast<uint>(AbsCol()));
  TClientDC dc(HWindow);
  PaintDataAsActive(dc, CurRow, CurCol);
  return true;
}
