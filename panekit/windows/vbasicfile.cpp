// The Basic editor's script files: the text followed by one zero byte. Reading takes the
// bytes up to the first zero byte or the file's end, whatever they are.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "a_file16.h"
#include "dmboxes.h"
#include "vbasicwin.h"

namespace {

// "Все файлы|*.*|"
const char kFilter[] = "\xC2\xF1\xE5 \xF4\xE0\xE9\xEB\xFB|*.*|";
const char kDefaultExt[] = "bas";
// "Файл макроса"
const char kFileCaption[] = "\xD4\xE0\xE9\xEB \xEC\xE0\xEA\xF0\xEE\xF1\xE0";
// "Файл {B}%s{N} не записан."
const char kCannotWrite[] = "\xD4\xE0\xE9\xEB {B}%s{N} \xED\xE5 \xE7\xE0\xEF\xE8\xF1\xE0\xED.";
// "Файл {B}%s{N} не прочитан."
const char kCannotRead[] = "\xD4\xE0\xE9\xEB {B}%s{N} \xED\xE5 \xEF\xF0\xEE\xF7\xE8\xF2\xE0\xED.";
// "Файл {B}%s{N} слишком велик для редактора: не более 65535 знаков."
const char kTooLong[] = "\xD4\xE0\xE9\xEB {B}%s{N} \xF1\xEB\xE8\xF8\xEA\xEE\xEC \xE2\xE5\xEB\xE8\xEA \xE4\xEB\xFF \xF0\xE5\xE4\xE0\xEA\xF2\xEE\xF0\xE0: \xED\xE5 \xE1\xEE\xEB\xE5\xE5 65535 \xE7\xED\xE0\xEA\xEE\xE2.";

// 1 when the whole text and its zero byte were written.
bool WriteScriptFile(const std::string& path, const std::string& text) {
  AFile16 file(path.c_str());
  if (file.Create() != AFile16::kOk || file.Open() != AFile16::kOk) return false;
  const long length = static_cast<long>(text.size()) + 1;
  const bool written = file.Put(text.c_str(), length) == length;
  return file.Close() == AFile16::kOk && written;
}

enum class VReadResult { kRead, kFailed, kTooLong };

VReadResult ReadScriptFile(const std::string& path, std::string& text) {
  AFile16 file(path.c_str());
  if (file.Open() != AFile16::kOk) return VReadResult::kFailed;
  const long size = file.Size(1);
  if (size < 0) {
    file.Close();
    return VReadResult::kFailed;
  }
  // A zero byte may end the text early, so read one more than the editor holds.
  const long wanted = size < VBasicEditor::kMaxText + 1 ? size : VBasicEditor::kMaxText + 1;
  std::vector<char> bytes(static_cast<size_t>(wanted) + 1, '\0');
  const long got = file.Get(bytes.data(), wanted);
  file.Close();
  if (got != wanted) return VReadResult::kFailed;
  const size_t length = std::strlen(bytes.data());
  if (length > static_cast<size_t>(VBasicEditor::kMaxText)) return VReadResult::kTooLong;
  text.assign(bytes.data(), length);
  return VReadResult::kRead;
}

}  // namespace

bool VBasicWindow::ChooseFile(bool save, std::string& path) {
  const uint32 flags = save ? OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT
                            : OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  TOpenSaveDialog::TData data(flags, kFilter, nullptr, nullptr, kDefaultExt);
  const int answer = save ? TFileSaveDialog(this, data).Execute() : TFileOpenDialog(this, data).Execute();
  if (answer != IDOK) return false;
  path = data.FileName;
  return true;
}

void VBasicWindow::ReportFileFault(const char* format, const std::string& path) {
  std::string text(path.size() + std::strlen(format) + 1, '\0');
  text.resize(std::snprintf(text.data(), text.size(), format, path.c_str()));
  ShowOwnedMarkupBox(this, text.c_str(), kFileCaption, kBoxOk);
}

void VBasicWindow::CmSaveScript() {
  std::string path;
  if (!ChooseFile(true, path)) return;
  if (!WriteScriptFile(path, EditorText())) ReportFileFault(kCannotWrite, path);
}

void VBasicWindow::CmLoadScript() {
  std::string path, text;
  if (!ChooseFile(false, path)) return;
  switch (ReadScriptFile(path, text)) {
    case VReadResult::kRead:
      Editor->SetText(text.c_str());
      break;
    case VReadResult::kFailed:
      ReportFileFault(kCannotRead, path);
      break;
    case VReadResult::kTooLong:
      ReportFileFault(kTooLong, path);
      break;
  }
}
