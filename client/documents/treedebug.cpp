// The tree window's debugging commands: hidden folders, documents in bulk for load tests,
// the place-list dump, the timer manager switch and two outside programs.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "clockkit.h"
#include "coptions.h"
#include "dbman.h"
#include "dochost.h"
#include "placetree.h"
#include "shellsys.h"
#include "shellwin.h"
#include "treewindow.h"
#include "wintext.h"

namespace {

constexpr char kDebugModule[] = "TREEWIN1.CPP";
constexpr int kLineBugsReport = 2285;
constexpr int kCancelled = 2;
constexpr int kCountSize = 11;
constexpr char kTreeInfoFile[] = "treeinfo.txt";
constexpr char kDumpHead[] =
    "nnn Doc : handle, status, pos, name, uniId\r\nnnn Fld : handle, status, name, pos\r\n\r\n";

bool StartProgram(const wchar_t* program, const wchar_t* argument) {
  // CreateProcessW may write into its command line, so the text is kept in a string of its own and
  // passed through data(). Both handles are closed at once: the program runs on by itself, and
  // true says only that it started.
  std::wstring line = QuotedCommandLine(program, argument);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
    return false;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

// printf into a text that grows with what it is given.
void AppendFormat(std::string& text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The first vsnprintf only measures, and it uses up args. The second needs its own copy of the
  // arguments to write the text.
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    const size_t at = text.size();
    // One character more is reserved for the terminating zero that vsnprintf writes, then cut off
    // again. For a piece of 3 characters the text grows by 4 and ends up 3 longer. An empty or
    // failed format adds nothing.
    text.resize(at + size_t(length) + 1);
    std::vsnprintf(&text[at], size_t(length) + 1, format, again);
    text.resize(at + size_t(length));
  }
  va_end(again);
}

}  // namespace

// The commands start their programs through this pointer, so another function can be put in its
// place without changing them.
bool (*CTreeWindow::StartShown)(const wchar_t* program, const wchar_t* argument) = &StartProgram;

void CTreeWindow::CmSupervisor() {
  if (Options) Options->SysSupervisor = Options->SysSupervisor ? 0 : 1;
  Refresh(3);
}

void CTreeWindow::CmCreateDocuments() {
  char count[kCountSize] = "50";
  if (DocHost->InputBox("Create N documents", "Enter N", count, kCountSize) == kCancelled) return;
  // Text without a number gives 0. No documents are made then, but the folder is still sorted, the
  // tree stored and the view refreshed.
  const long n = std::strtol(count, nullptr, 10);
  // A current document stands for the folder that owns it. With no current place there is no
  // folder, and the command ends before anything changes.
  CFolder* folder = current && current->IsFolder() ? static_cast<CFolder*>(current)
                                                   : (current ? current->Owner : nullptr);
  if (!folder || !CPlaceTree::IsPlaceAlive(folder)) return;
  if (n > 0) DBMan->CreateFromForm(folder, int(n));
  DBMan->SortFolderDocuments(folder);
  PlaceTree.SaveFolderTree();
  // The flat list is rebuilt after the new documents are in, because CheckInControl below walks
  // that list and would otherwise miss them.
  PlaceTree.MakeHiWay();
  Refresh(3);
  SetCurrent(folder);
  SetSelected(folder);
  restTicks = 0;
  CheckInControl(0);
}

std::string CTreeWindow::TreeInfoText() {
  std::string text = kDumpHead;
  // The list is rebuilt first, so the dump shows the tree as it is now. The numbers at the line
  // starts are positions in that list, counted from 0.
  PlaceTree.MakeHiWay();
  int i = 0;
  for (CPlace* place : PlaceTree.HiWay) {
    if (place->IsFolder()) {
      auto* folder = static_cast<CFolder*>(place);
      AppendFormat(text, "%3d Fld : %lu,   %08lx,   %s,   %lu", i, (unsigned long)folder->Handle,
                   (unsigned long)folder->Flags, folder->Name.Val(), (unsigned long)folder->StorageId);
    } else {
      auto* document = static_cast<CDocument*>(place);
      AString ident;
      document->Ident.toString(ident);
      AppendFormat(text, "%3d Doc : %lu,   %08lx,   %3lu,   %s,\t\t%s", i,
                   (unsigned long)document->Handle, (unsigned long)document->Flags,
                   (unsigned long)document->ObjectId, document->Name.Val(), ident.Val());
    }
    text += "\r\n";
    ++i;
  }
  return text;
}

void CTreeWindow::CmTreeInfo() {
  const std::string text = TreeInfoText();
  // The lines already end in "\r\n". Binary mode keeps them so, where text mode would add a second
  // "\r" on Windows.
  std::FILE* file = shellsys::Open(kTreeInfoFile, "wb");
  if (!file) {
    DocHost->PlainBox("error create TREEINFO.TXT", "error", MB_ICONHAND);
    return;
  }
  // The terminating zero goes with the text, as the dump always wrote it.
  std::fwrite(text.c_str(), 1, text.size() + 1, file);
  std::fclose(file);
  StartShown(L"notepad.exe", win::Wide(kTreeInfoFile).c_str());
}

void CTreeWindow::CmBugsReport() {
  if (!StartShown(L"notepad.exe", L"treebug.txt")) DocHost->Warning(kLineBugsReport, kDebugModule);
}

void CTreeWindow::CmTemp() { StartShown(L"demo.exe", L"/sch"); }

void CTreeWindow::CmClockkit() {
  CClockkit* clock = GETCLOCKKIT();
  if (!clock) return;
  // The state is read before the switch, since the message has to be chosen by what was on before:
  // a manager that was on is now off.
  const int wasOn = clock->IsEnable();
  clock->Enable(wasOn ? 0 : 1);
  if (wasOn)
    DocHost->PlainBox("Clockkit is Off", ":(", MB_OK);
  else
    DocHost->PlainBox("Clockkit is ON", ":)", MB_OK);
}
