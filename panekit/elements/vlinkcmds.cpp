// The linked-file field's commands of menus 1002 and 1003.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "a_file16.h"
#include "owlcommdlg.h"
#include "vglobal.h"
#include "vlink.h"
#include "vlinkelem.h"
#include "vlinkfile.h"
#include "vlinkshell.h"
#include "wintext.h"

namespace {

const char kNotText[] =
    "\xDD\xF2\xEE \xED\xE5 \xF2\xE5\xEA\xF1\xF2\xEE\xE2\xFB\xE9 \xF4\xE0\xE9\xEB. \xCF\xF0\xE8 "
    "\xEA\xEE\xED\xE2\xE5\xF0\xF2\xE0\xF6\xE8\xE8 \xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF \xEC\xEE"
    "\xE6\xE5\xF2 \xE1\xFB\xF2\xFC \xE8\xF1\xEF\xEE\xF0\xF7\xE5\xED\xE0. \xCF\xF0\xEE\xE4\xEE\xEB"
    "\xE6\xE8\xF2\xFC?";
const char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!";
const char kNoFile[] =
    "\xCA\xEE\xED\xE2\xE5\xF0\xF2\xE0\xF6\xE8\xFF \xED\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xE0 - "
    "\xF4\xE0\xE9\xEB \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED";
const char kFailure[] = "\xCD\xE5\xF3\xE4\xE0\xF7\xE0!";
const char kConvertFailed[] =
    "\xCA\xEE\xED\xE2\xE5\xF0\xF2\xE0\xF6\xE8\xFF \xED\xE5 \xF3\xE4\xE0\xEB\xE0\xF1\xFC - \xF4\xE0"
    "\xE9\xEB \xEE\xF1\xF2\xE0\xE2\xEB\xE5\xED \xEA\xE0\xEA \xE1\xFB\xEB";
const char kConverted[] = "\xCA\xEE\xED\xE2\xE5\xF0\xF2\xE0\xF6\xE8\xFF \xE7\xE0\xE2\xE5\xF0\xF8\xE5\xED\xE0";
const char kAllRight[] = "\xC2\xF1\xE5 \xE2 \xEF\xEE\xF0\xFF\xE4\xEA\xE5!";
const char kOpenTitle[] =
    "\xCE\xF2\xEA\xF0\xFB\xF2\xFC \xF1\xF3\xF9\xE5\xF1\xF2\xE2\xF3\xFE\xF9\xE8\xE9 \xF4\xE0\xE9\xEB:";
const char kCreateTitle[] = "\xD1\xEE\xE7\xE4\xE0\xF2\xFC \xED\xEE\xE2\xFB\xE9 \xF4\xE0\xE9\xEB:";
// The slots take the type, the name and the type again: with .doc and plan the part after the
// first bar reads plan.doc.
const char kSaveFilter[] = "\xC2\xF1\xE5 \xF4\xE0\xE9\xEB\xFB(*%s)|%s%s|";
const char kAskRemove[] =
    "\xD3\xE4\xE0\xEB\xE8\xF2\xFC \xEF\xF0\xE8\xF1\xEE\xE5\xE4\xE8\xED\xE5\xED\xED\xFB\xE9 \xF4\xE0"
    "\xE9\xEB %s?";
const char kRemoving[] = "\xCE\xF2\xF1\xEE\xE5\xE4\xE8\xED\xE5\xED\xE8\xE5 \xF4\xE0\xE9\xEB\xE0";
const char kNoNotepad[] =
    "\xCD\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xE7\xE0\xEF\xF3\xF1\xF2\xE8\xF2\xFC \xC1\xEB\xEE\xEA"
    "\xED\xEE\xF2 \xE4\xEB\xFF \xF4\xE0\xE9\xEB\xE0 %s";

// A printf pattern filled with up to three texts, each as long as it may be.
std::string Format(const char* pattern, const std::string& a, const std::string& b = "",
                   const std::string& c = "") {
  // The pattern's own length, the three texts and the closing zero always suffice, as each %s
  // gives up its two characters. A pattern may hold %s only, at most three times; texts it has no
  // slot for are ignored. A percent sign in a path does no harm, since paths are arguments and not
  // the pattern.
  std::vector<char> out(std::strlen(pattern) + a.size() + b.size() + c.size() + 1);
  std::snprintf(out.data(), out.size(), pattern, a.c_str(), b.c_str(), c.c_str());
  return out.data();
}

// The filter of the open dialogs: the path's type, or every file.
std::string TypeFilter(const std::string& ext) {
  // For .txt the filter reads "From files (*.txt)|*.txt|".
  return ext.empty() ? "From files (*.*)|*.*|" : Format("From files (*%s)|*%s|", ext, ext);
}

// Letter case does not matter, so .TXT passes; .text fails on its length, and so does a name with
// no type.
bool IsTextFile(const std::string& ext) {
  return ext.size() == 4 && ext[0] == '.' && std::tolower(ext[1]) == 't' && std::tolower(ext[2]) == 'x' &&
         std::tolower(ext[3]) == 't';
}

VGlobal& Settings() { return *GETGLOBAL(); }

// The chosen path of a modal file dialog, or empty when the user cancelled.
std::string Choose(TWindow* owner, bool save, uint32 flags, const std::string& filter, const char* defExt,
                   const char* title) {
  TOpenSaveDialog::TData data(flags, filter.c_str(), nullptr, "", defExt);
  int answer = save ? TFileSaveDialog(owner, data, TResId(), title).Execute()
                    : TFileOpenDialog(owner, data, TResId(), title).Execute();
  // The name is copied out because it belongs to the dialog's data, which ends with this function.
  return answer == IDOK && data.FileName ? std::string(data.FileName) : std::string();
}

// Notepad started for the file, the path one argument: no command line is made from a name.
bool StartNotepad(const std::string& fullPath) {
  wchar_t program[MAX_PATH * 2];
  const DWORD n = ::SearchPathW(nullptr, L"notepad.exe", nullptr, MAX_PATH * 2, program, nullptr);
  // SearchPathW answers 0 when nothing is found and the size it needs when the buffer is too
  // small, so both ends are tested before `program` is used.
  if (n == 0 || n >= MAX_PATH * 2) return false;
  // CreateProcessW may write into its command line, so it gets a string of its own that can be
  // changed. The program is passed separately by its full path, which spares a search by the first
  // word of the line.
  std::wstring line = win::Wide(NotepadCommandLine(fullPath));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  // True means only that the process was started. Closing both handles does not end Notepad; it
  // runs on and nothing here waits for it.
  if (!::CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

}  // namespace

void VLinkedFileElem::CmLinkOpen() { FileObject->DoAction("open", nullptr); }

void VLinkedFileElem::CmLinkPrint() { FileObject->DoAction("print", nullptr); }

// This goes round the file object, so the file opens in Notepad whatever program its type belongs
// to.
void VLinkedFileElem::CmLinkOpenAsText() {
  const std::string path = FullPath();
  if (!StartNotepad(path)) MessageBox(Format(kNoNotepad, path).c_str(), kFailure, MB_ICONSTOP);
}

void VLinkedFileElem::CmLinkToDos() { Convert(VLinkCodePage::kToDos); }

void VLinkedFileElem::CmLinkToWin() { Convert(VLinkCodePage::kToWin); }

void VLinkedFileElem::Convert(VLinkCodePage to) {
  // The path is copied, so the file asked about is the one converted, even if the link changes
  // while a message box is open.
  const std::string path = Link()->Path.Val();
  // A .txt file skips the question. For other types anything but Yes ends the command before the
  // file is looked for.
  if (!IsTextFile(SplitLinkName(path).ext) && MessageBox(kNotText, kAttention, MB_YESNO) != IDYES) return;
  if (!AFile16::FileExists(path.c_str())) {
    MessageBox(kNoFile, kFailure, MB_ICONEXCLAMATION);
    return;
  }
  if (ConvertLinkedFile(path.c_str(), to) != kLinkConverted) {
    MessageBox(kConvertFailed, kFailure, MB_ICONEXCLAMATION);
    return;
  }
  MessageBox(kConverted, kAllRight, MB_ICONEXCLAMATION);
}

void VLinkedFileElem::CmLinkSaveAs() {
  const std::string path = Link()->Path.Val();
  VLinkName split = SplitLinkName(path);
  // With no type the filter becomes (*.*) and the pattern the name followed by .*, for instance
  // plan.*, instead of ending in a bare name.
  if (split.ext.empty()) split.ext = ".*";
  const std::string filter = Format(kSaveFilter, split.ext, split.name, split.ext);
  const std::string chosen =
      Choose(this, true, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, split.ext.c_str(), nullptr);
  // The target comes first and the source second, the reverse of Windows' CopyFile. The link keeps
  // its path: the user gets a copy.
  if (!chosen.empty()) VCOPYFILE(chosen.c_str(), path.c_str());
}

void VLinkedFileElem::CmLinkRemove() {
  const std::string path = Link()->Path.Val();
  // The question is put only for a path at least one level inside LinkPath. For other paths the
  // first test already fails, and the link is removed without asking.
  if (PathDepthIn(path.c_str(), Settings().LinkPath.Val()) >= 1 &&
      MessageBox(Format(kAskRemove, path).c_str(), kRemoving, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  // This needs the old path, so it comes before the name is cleared.
  REMOVELINK(path.c_str());
  const auto alive = Life.Watch();
  SetFileName("");
  // Clearing the name and reporting the change may each end the field, so the flag is asked after
  // both. Recreate works on the field's own window and therefore comes last.
  if (!*alive) return;
  ValIsChanged();
  if (*alive) Recreate();
}

void VLinkedFileElem::CmLinkOpenExisting() {
  // The current link's type narrows the choice: a field linked to a .doc file offers .doc files,
  // one without a link offers every file.
  const std::string filter = TypeFilter(SplitLinkName(Link()->Path.Val()).ext);
  const std::string chosen =
      Choose(this, false, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, filter, "all", kOpenTitle);
  const auto alive = Life.Watch();
  if (!chosen.empty()) {
    // The path is kept in upper case; Windows finds the same file, as its names ignore case.
    AString upper(chosen.c_str());
    upper.Upper();
    // The object for the old path is dropped before the name changes, and RemakeFile runs only
    // once the new name is in place and the field is known to live.
    FileObject.reset();
    SetFileName(upper.Val());
    if (!*alive) return;
    RemakeFile();
    if (HWindow) Invalidate(true);
  }
  ValIsChanged();
}

void VLinkedFileElem::CmLinkCreateNew() {
  const std::string pattern = SplitLinkName(Link()->Path.Val()).ext;
  // An open dialog without the must-exist flags, so the user can type a name that is not there
  // yet. The type of the current link, if there is one, also goes into the new path.
  const std::string chosen = Choose(this, false, OFN_HIDEREADONLY, TypeFilter(pattern), "all", kCreateTitle);
  const auto alive = Life.Watch();
  // A cancel leaves the target empty, which leaves `taken` empty too, so the whole block below is
  // passed over.
  const std::string target = chosen.empty() ? std::string() : NewLinkFilePath(Settings().LinkPath.Val(), chosen, pattern);
  // The name is taken first: a file already there is never overwritten.
  const std::string taken = target.empty() ? std::string() : TakeNewLinkFile(target);
  if (!taken.empty()) {
    const std::string templ = LinkTemplateName(SplitLinkName(taken).ext);
    bool linked = true;
    if (!templ.empty()) {
      const std::string source = std::string(Settings().ShellNewPath.Val()) + templ;
      linked = VCopyFile(taken.c_str(), source.c_str());
      // A failed copy gives the name back by deleting the file just taken, and `linked` then keeps
      // the steps below from opening it.
      if (!linked) AFile16::DeleteFile(taken.c_str());
    } else {
      FileObject.reset();
      Link()->Path = taken.c_str();
      RemakeFile();
    }
    // Asked before HWindow is read, since that is a member of the field.
    if (!*alive) return;
    if (linked) {
      if (HWindow) Invalidate(true);
      CmLinkOpen();
      // Opening the file may end the field as well, and the report below must not run on one that
      // has gone.
      if (!*alive) return;
    }
  }
  ValIsChanged();
}
