// One workstation of the two-station road, as a process of its own: the client program's
// own main function (OwlMain of kdmain.cpp) runs on the station's working folder, with
// the station's WIN.INI for the mail settings, since the stations share one Wine prefix.
// Once the first explorer's work preparation is done, the steps named on the command
// line run one by one through the tree window's and the database's entry points. Every
// box and dialog the program shows is answered with its default button and written to
// the report, and so is every dialog that closes; the form list picks the form that "create" names.
//   roadstation <working folder> <WIN.INI> <report> <step>...
// "answer:<caption>=<button id>" answers the boxes of that caption with the button instead.
// Steps: create:<form>, type:<field>=<text>, save, send, mail, select:<document>, return,
// list (every document with its folder, marks and history length), exit (the main window is closed as a user closes it), hang (waits to be killed).
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dbman.h"
#include "explorer.h"
#include "placetree.h"
#include "q7platform.h"
#include "treewindow.h"
#include "vdlgformlist.h"
#include "veditelem.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "viewman.h"
#include "vdoc.h"
#include "wintext.h"

int OwlMain(int argc, char* argv[]);

namespace {

// The real platform, with WIN.INI read from and written to the station's own file.
class StationPlatform : public q7::Platform {
 public:
  explicit StationPlatform(std::string winIni) : winIni(std::move(winIni)) {}
  std::FILE* Open(const std::string& p, const char* m, int s, int* e) override { return real.Open(p, m, s, e); }
  void Close(std::FILE* f) override { real.Close(f); }
  bool Remove(const std::string& p) override { return real.Remove(p); }
  bool Rename(const std::string& f, const std::string& t) override { return real.Rename(f, t); }
  bool MakeDirectory(const std::string& p) override { return real.MakeDirectory(p); }
  std::vector<q7::FoundFile> Find(const std::string& p) override { return real.Find(p); }
  bool DriveMissing(const std::string& r) override { return real.DriveMissing(r); }
  int EnterDirectory(const std::string& p) override { return real.EnterDirectory(p); }
  std::string CurrentDrive() override { return real.CurrentDrive(); }
  uint32_t Seconds() override { return real.Seconds(); }
  void Pause() override { real.Pause(); }
  std::tm LocalTime() override { return real.LocalTime(); }
  std::string ProfileString(const std::string& f, const std::string& s, const std::string& k,
                            const std::string& d) override {
    return real.ProfileString(f, s, k, d);
  }
  bool WriteProfileString(const std::string& f, const std::string& s, const std::string& k,
                          const std::string& v) override {
    return real.WriteProfileString(f, s, k, v);
  }
  int ShowBox(const q7::MessageBoxRequest& r) override { return real.ShowBox(r); }
  std::string LoadText(unsigned id) override { return real.LoadText(id); }
  bool DebugPresent() override { return real.DebugPresent(); }
  void DebugAdd(const std::string& line) override { real.DebugAdd(line); }
  bool DebugLogging() override { return real.DebugLogging(); }
  std::FILE* OpenHeld(const std::string& p, const char* m, int s, int* e) override {
    return real.OpenHeld(p, m, s, e);
  }
  bool RemoveHeld(std::FILE* f) override { return real.RemoveHeld(f); }
  bool Truncate(std::FILE* f, int64_t size) override { return real.Truncate(f, size); }
  std::string WinIniString(const std::string& s, const std::string& k, const std::string& d) override {
    return real.ProfileString(winIni, s, k, d);
  }
  bool WriteWinIniString(const std::string& s, const std::string& k, const std::string& v) override {
    return real.WriteProfileString(winIni, s, k, v);
  }
  intptr_t SendToWindow(void* w, unsigned m, uintptr_t wp, intptr_t lp) override {
    return real.SendToWindow(w, m, wp, lp);
  }
  bool WindowClassExists(const std::string& c) override { return real.WindowClassExists(c); }
  void WaitCursor(bool on) override { real.WaitCursor(on); }
  void OpenDebugList(void* p, const std::string& f) override { real.OpenDebugList(p, f); }
  std::FILE* CreateNew(const std::string& p, int s, int* e) override { return real.CreateNew(p, s, e); }
  bool RemoveFolder(const std::string& p) override { return real.RemoveFolder(p); }
  uint64_t FreeSpace(const std::string& d) override { return real.FreeSpace(d); }
  void Wait(unsigned ms) override { real.Wait(ms); }
  uint16_t RunPacker(const std::string& c) override { return real.RunPacker(c); }
  uint16_t RunUnpacker(const std::string& c) override { return real.RunUnpacker(c); }

 private:
  q7::Platform& real = q7::DefaultPlatform();
  std::string winIni;
};

std::string reportPath;
std::deque<std::string> steps;
std::string formToPick;
std::set<HWND> answered;
std::map<std::string, int> answers;  // by caption; other boxes get their default button
bool stepRunning = false;
constexpr int kRestTicks = 5;

void Report(const std::string& kind, const std::string& a, const std::string& b = "") {
  std::FILE* file = _wfopen(win::FileName(reportPath).c_str(), L"ab");
  if (!file) return;
  const std::string line = kind + "\t" + a + "\t" + b + "\n";
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}

// The longest text of the box's labels, as the user reads it.
std::string BoxText(HWND box) {
  std::string text;
  for (const wchar_t* cls : {L"Static", L"NotekitMarkupView", L"Edit"})
    for (HWND h = FindWindowExW(box, nullptr, cls, nullptr); h; h = FindWindowExW(box, h, cls, nullptr))
      if (win::GetText(h).size() > text.size()) text = win::GetText(h);
  return text;
}

TTreeNode* FindNode(TTreeNode* node, const std::string& name) {
  for (; node; node = node->NextSibling) {
    if (node->Item && node->Item->Text && name == node->Item->Text) return node;
    if (TTreeNode* below = FindNode(node->FirstChild, name)) return below;
  }
  return nullptr;
}

// The form list: its tree opened down to the form, the form selected and taken.
bool PickForm(VDlgDBFormList* list) {
  TTreeNode* node = FindNode(list->Tree->GetRoot().GetNode(), formToPick);
  if (!node) return false;
  for (TTreeNode* up = node->Parent; up; up = up->Parent) up->Expanded = 1;
  list->Tree->Update();
  list->Tree->SetSelIndex(list->Tree->RowOf(node));
  list->SelChange();
  list->CmOk();
  return true;
}

bool IsDialog(HWND w) {
  wchar_t cls[16] = {};
  ::GetClassNameW(w, cls, 16);
  return std::wstring(cls) == L"#32770";
}

// Every dialog that closes, also those that show only while the program does not pump
// (the recovery window of a database test), is reported as "closed" with its texts.
LRESULT CALLBACK WatchDialogs(int code, WPARAM wParam, LPARAM lParam) {
  const HWND window = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_DESTROYWND && IsDialog(window)) Report("closed", win::GetText(window), BoxText(window));
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

bool HasPushButton(HWND box) {
  for (HWND h = ::FindWindowExW(box, nullptr, L"Button", nullptr); h; h = ::FindWindowExW(box, h, L"Button", nullptr)) {
    const LONG_PTR kind = ::GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK;
    if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) return true;
  }
  return false;
}

void AnswerDialogs() {
  for (auto it = answered.begin(); it != answered.end();)
    it = ::IsWindow(*it) ? std::next(it) : answered.erase(it);
  std::vector<HWND> found;
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND w, LPARAM data) -> BOOL {
    if (IsDialog(w) && ::IsWindowVisible(w) && ::IsWindowEnabled(w))
      reinterpret_cast<std::vector<HWND>*>(data)->push_back(w);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&found));
  for (HWND box : found) {
    if (answered.count(box)) continue;
    answered.insert(box);
    Report("box", win::GetText(box), BoxText(box));
    if (auto* list = dynamic_cast<VDlgDBFormList*>(TWindow::GetWindowPtr(box)))
      if (PickForm(list)) continue;
    const LRESULT def = ::SendMessageW(box, DM_GETDEFID, 0, 0);
    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    if (answers.count(win::GetText(box))) id = answers[win::GetText(box)];
    // A window without buttons (please wait, recovery) is no question: it stays.
    if (!HasPushButton(box)) continue;
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(box, id)));
  }
}

// Clicks the document view's field, which opens its editor, and types the text there.
std::string Type(CExplorer* explorer, const std::string& field, const std::string& text) {
  VDocView* pane = explorer->DocumentPane();
  if (!pane) return "no view";
  VFormWindow* canvas = pane->Canvas;
  VDocElemInfo* info = canvas->Form->FindElem(field.c_str(), 0);
  if (!info) return "no field";
  const LPARAM at = MAKELPARAM(info->Attr.X + info->Attr.W / 2, info->Attr.Y + info->Attr.H / 2);
  canvas->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  canvas->SendMessage(WM_LBUTTONUP, 0, at);
  auto* edit = dynamic_cast<VEditElem*>(canvas->FindElem(field.c_str()));
  if (!edit || !edit->HWindow) return "no editor";
  edit->SetFocus();
  ::SendMessageW(edit->HWindow, EM_SETSEL, WPARAM(-1), 0);
  for (wchar_t c : win::Wide(text)) ::SendMessageW(edit->HWindow, WM_CHAR, c, 1);
  return "typed";
}

// Every alive document: "folder/name:marks:history events;", the marks "sent" for a sent
// copy and "control" for a document under control.
std::string List() {
  std::string list;
  PlaceTree.MakeHiWay();
  for (CPlace* place : PlaceTree.HiWay) {
    if (!place->IsDocument() || !CPlaceTree::IsPlaceAlive(place) || !place->Owner) continue;
    std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(static_cast<CDocument*>(place), 1));
    std::string flags;
    if (place->Flags & kPlaceSentCopy) flags += "sent";
    if (place->Flags & kPlaceUnderControl) flags += "control";
    list += std::string(place->Owner->Name.Val()) + "/" + place->Name.Val() + ":" + flags + ":" +
            std::to_string(document ? document->History.Count() : -1) + ";";
  }
  return list;
}

std::string RunStep(const std::string& step) {
  CExplorer* explorer = CExplorer::Last;
  CTreeWindow* tree = explorer ? explorer->Tree() : nullptr;
  if (!tree) return "no tree";
  const size_t colon = step.find(':');
  const std::string name = step.substr(0, colon);
  const std::string arg = colon == std::string::npos ? "" : step.substr(colon + 1);
  if (name == "create") {
    formToPick = arg;
    CDocument* made = tree->CreateNewDocument();
    return made ? made->Name.Val() : "none";
  }
  if (name == "type") {
    const size_t equals = arg.find('=');
    return Type(explorer, arg.substr(0, equals), arg.substr(equals + 1));
  }
  if (name == "save") {
    tree->SaveDocument(nullptr);
    return "saved";
  }
  if (name == "select") {
    CDocument* document = PlaceTree.FindDocumentByName(arg.c_str());
    if (!document) return "none";
    tree->SelectPlace(document, 0);
    return document->Name.Val();
  }
  // The main menu's commands: send on along the route, return to the previous point.
  if (name == "send") {
    tree->SendMessage(WM_COMMAND, kCmSendDocument);
    return "sent";
  }
  if (name == "return") {
    explorer->SendMessage(WM_COMMAND, kCmReturnDocument);
    return "returned";
  }
  if (name == "mail") return std::to_string(tree->GetMail(kMailExplicit));
  if (name == "exit") {
    ::PostMessageW(GETGLOBALMAINWINDOW()->HWindow, WM_CLOSE, 0, 0);
    return "closing";
  }
  if (name == "hang") return "waiting";
  if (name == "list") return List();
  return "unknown";
}

// True once the start has rested: the explorer up, the main window enabled and no dialog
// shown for several ticks in a row, so the start's own steps (inside the view manager's
// first paint, which pumps messages) are over.
bool Rested() {
  static int quiet = 0;
  TWindow* main = GETGLOBALMAINWINDOW();
  const bool calm = PreparationDone && CExplorer::Last && CExplorer::Last->Tree() && main &&
                    main->HWindow && ::IsWindowEnabled(main->HWindow) && answered.empty();
  quiet = calm ? quiet + 1 : 0;
  return quiet >= kRestTicks;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  AnswerDialogs();
  if (stepRunning || steps.empty() || !Rested()) return;
  stepRunning = true;
  const std::string step = steps.front();
  steps.pop_front();
  Report("step", step, RunStep(step));
  stepRunning = false;
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(win::Narrow(wide[i]));
  if (wide) ::LocalFree(wide);
  if (args.size() < 4) return 2;
  StationPlatform platform(args[2]);
  q7::SetPlatform(&platform);
  reportPath = args[3];
  for (size_t i = 4; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("answer:", 0) == 0) {
      const size_t equals = arg.rfind('=');
      answers[arg.substr(7, equals - 7)] = std::atoi(arg.c_str() + equals + 1);
    } else {
      steps.push_back(arg);
    }
  }
  ::SetTimer(nullptr, 0, 100, &Tick);
  HHOOK watch = ::SetWindowsHookExW(WH_CBT, &WatchDialogs, nullptr, ::GetCurrentThreadId());
  // The client's main function, as started from the working folder.
  std::string program = args[1] + "\\KD.EXE";
  char* argv[] = {program.data(), nullptr};
  const int result = OwlMain(1, argv);
  ::UnhookWindowsHookEx(watch);
  Report("end", std::to_string(result));
  q7::SetPlatform(nullptr);
  return result;
}
