// The designer view's commands: grid, refresh, print, storing into "Main", export to a
// ".frm" file, sending, finishing, a new identifier, the handler list and debugging.
#include <memory>
#include <string>

#include "DWH/a_dwh.h"
#include "a_file16.h"
#include "basrun.h"
#include "dmfile.h"
#include "notekit.h"
#include "owlcommdlg.h"
#include "packrun.h"
#include "panehandles.h"
#include "postkit.h"
#include "printing.h"
#include "vdoc.h"
#include "veditelem.h"
#include "vformview.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vservermsg.h"
#include "wintext.h"

namespace {

// Each filter is a label and a pattern parted by bars, with a closing bar, as the OWL file dialogs
// expect it.
constexpr char kFormFilter[] = "Form files(*.frm)|*.frm|";
constexpr char kAllFilter[] = "\xC2\xF1\xE5 \xF4\xE0\xE9\xEB\xFB|*.*|";  // "Все файлы|*.*|"
constexpr char kSendFile[] = "x.frm";
constexpr char kFinishFile[] = "newss.frm";
constexpr char kDebugFile[] = "easy_db.frm";
constexpr char kDebugger[] = "debugger.exe";
// kSendKind marks the envelope of CmSendFormTo; kFinishKind and kServerCode belong to modes 1 and
// 2 of SendFormTo.
constexpr int kSendKind = 3, kFinishKind = 2, kServerCode = 4;

// Texts are written as byte escapes, so the encoding of this source file does not change them. A
// digit or a letter from a to f placed right after an escape would be read as part of it; split
// the literal there.
constexpr char kNameCaption[] = "\xC8\xEC\xFF \xF4\xEE\xF0\xEC\xFB";  // "Имя формы"
constexpr char kNamePrompt[] = "\xC8\xEC\xFF:";                       // "Имя:"
constexpr char kNameDefault[] = "\xC1\xE5\xE7\xFB\xEC\xFF\xED\xED\xE0\xFF";  // "Безымянная"
constexpr char kNoMain[] =
    "{B}{4}\xD1\xE8\xF1\xF2\xE5\xEC\xED\xE0\xFF \xEE\xF8\xE8\xE1\xEA\xE0:\n{N}\xCD\xE5 \xED\xE0\xE9\xE4\xE5\xED\xEE "
    "\xEE\xF1\xED\xEE\xE2\xED\xEE\xE5 \xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9\xE5 ({B}Main{N})";
constexpr char kErrorCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0";  // "Ошибка"
// SaveForm joins the head, the form's name and the tail into one question, so the markup opened at
// the end of the head is closed by the start of the tail.
constexpr char kSameNameHead[] = "\xD4\xEE\xF0\xEC\xE0 \xF1 \xF2\xE0\xEA\xE8\xEC \xE8\xEC\xE5\xED\xE5\xEC {7}";
constexpr char kSameNameTail[] =
    "{N} \xF3\xE6\xE5 \xED\xE0\xF5\xEE\xE4\xE8\xF2\xF1\xFF \xE2 \xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9\xE5. "
    "\xCF\xE5\xF0\xE5\xEF\xE8\xF1\xE0\xF2\xFC \xE5\xE5 ?";
constexpr char kWarningCaption[] = "\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5";  // "Предупреждение"
constexpr char kNotStored[] =
    "{B}\xD4\xEE\xF0\xEC\xE0 \xED\xE5 \xE7\xE0\xEF\xE8\xF1\xE0\xED\xE0. \n{N}\xC8\xE7\xEC\xE5\xED\xE8\xF2\xE5 \xE8\xEC\xFF "
    "\xF4\xEE\xF0\xEC\xFB \xE8 \xEF\xEE\xE2\xF2\xEE\xF0\xE8\xF2\xE5 \xEF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xF3 \xE7\xE0\xEF\xE8\xF1\xE8 !";
constexpr char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5";      // "Внимание"
constexpr char kAttentionBang[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!";  // "Внимание!"
constexpr char kFinishQuestion[] =
    "\xD4\xEE\xF0\xEC\xE0 \xE1\xF3\xE4\xE5\xF2 \xEF\xEE\xEC\xE5\xF7\xE5\xED\xE0 \xEA\xE0\xEA \xE7\xE0\xEA\xEE\xED\xF7\xE5\xED"
    "\xED\xE0\xFF, \xE7\xE0\xEF\xE8\xF1\xE0\xED\xE0 \xE8 \xEE\xF2\xEE\xF1\xEB\xE0\xED\xE0 \xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2"
    "\xE5\xEB\xFF\xEC.\n\xC2\xFB \xF3\xE6\xE5 \xED\xE5 \xF1\xEC\xEE\xE6\xE5\xF2\xE5 \xEE\xF2\xF0\xE5\xE4\xE0\xEA\xF2\xE8\xF0\xEE"
    "\xE2\xE0\xF2\xFC \xE5\xE5. \xCF\xF0\xEE\xE4\xEE\xEB\xE6\xE8\xF2\xFC {B}Yes{N} \xE8\xEB\xE8 \xEE\xF2\xEC\xE5\xED\xE8\xF2"
    "\xFC {B}No{N} ?";
// These three are compared, not shown: CmFormFinish matches them with the text from GetServerMode,
// so one changed byte would send that mode to the unknown-mode message.
constexpr char kPassive[] = "\xCF\xE0\xF1\xF1\xE8\xE2\xED\xFB\xE9";  // "Пассивный"
constexpr char kActive[] = "\xC0\xEA\xF2\xE8\xE2\xED\xFB\xE9";      // "Активный"
constexpr char kNoServer[] = "\xCD\xE5\xF2";                         // "Нет"
constexpr char kUnknownMode[] =
    "\xCF\xE0\xEF\xE8\xF0\xE8\xEA\xF1 \xF3\xF1\xF2\xE0\xED\xEE\xE2\xEB\xE5\xED \xE2 \xED\xE5\xEF\xEE\xED\xFF\xF2\xED\xEE"
    "\xEC \xF0\xE5\xE6\xE8\xEC\xE5. \xCE\xF2\xEF\xF0\xE0\xE2\xEA\xE0 \xF4\xEE\xF0\xEC\xFB \xED\xE5\xE2\xEE\xE7\xEC\xEE\xE6"
    "\xED\xE0 !";
constexpr char kNewIdQuestion[] =
    "\xCF\xF0\xE8\xF1\xE2\xEE\xE8\xF2\xFC \xF4\xEE\xF0\xEC\xE5 \xED\xEE\xE2\xFB\xE9 \xF3\xED\xE8\xEA\xE0\xEB\xFC\xED\xFB"
    "\xE9 \xE8\xE4\xE5\xED\xF2\xE8\xF4\xE8\xEA\xE0\xF2\xEE\xF0 ?";
constexpr char kMacroHead[] =
    "\xD1\xEF\xE8\xF1\xEE\xEA \xEC\xE0\xEA\xF0\xEE-\xEE\xE1\xF0\xE0\xE1\xEE\xF2\xF7\xE8\xEA\xEE\xE2 \xF1\xEE\xE1\xFB\xF2"
    "\xE8\xE9 \xE4\xEB\xFF \xF4\xEE\xF0\xEC\xFB:\r\n\r\n";

HWND MainHandle() {
  TWindow* main = GETGLOBALMAINWINDOW();
  return main ? main->HWindow : nullptr;
}

// The arrow comes back however the command ends.
struct TWaitCursor {
  TWaitCursor() { ::SetCursor(::LoadCursor(nullptr, IDC_WAIT)); }
  ~TWaitCursor() { ::SetCursor(::LoadCursor(nullptr, IDC_ARROW)); }
};

// Closes the storage file on every path after a successful open.
struct TOpenStore {
  // Zero from the store's Open means success. The outcome is kept so that the destructor does not
  // close a store that failed to open here.
  explicit TOpenStore(ADWH& dwh) : Dwh(dwh), Open(dwh.Open("") == 0) {}
  ~TOpenStore() {
    if (Open) Dwh.Close();
  }
  ADWH& Dwh;
  bool Open;
};

// The store's last error in a box, with its code when it left no text.
void ShowStoreError(HWND owner) {
  const char* text = GETLASTERRORINFO();
  std::string shown = text && *text ? text : "Error " + std::to_string(GETLASTERRORCODE());
  MarkupMessageBox(owner, shown.c_str(), kErrorCaption, MB_OK);
}

// A chosen path of a modal save dialog, or empty when cancelled.
std::string ChooseSavePath(TWindow* owner, const char* filter, const char* ext) {
  // OFN_NOCHANGEDIR keeps the process's current directory as it was, whatever folder the user
  // browses to. The dialog itself asks before an existing file is chosen, so callers don't ask
  // again.
  TOpenSaveDialog::TData data(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, filter, nullptr, nullptr, ext);
  if (TFileSaveDialog(owner, data).Execute() != IDOK || !data.FileName) return std::string();
  return data.FileName;
}

// The form's file followed by every file linked into the form.
void FormFiles(VFormInfo* form, const AString& path, AVector& files) {
  // The form's own file comes first, then the links in the order GetLinks gives them. The entries
  // are heap copies because the local list of links ends with this function.
  files.Add(new AString(path));
  ATVector<AString> links(1);
  form->GetLinks(&links);
  for (int i = 0; i < links.Count(); ++i) files.Add(new AString(links[short(i)]));
}

}  // namespace

// The snap setting sits in the shared VGlobal, so it holds for more than this view. The null
// window handle makes Windows invalidate all windows, which repaints open canvases too.
void VFormView::CmGrid() {
  if (VGlobal* settings = GETGLOBAL()) settings->SnapToGrid = settings->SnapToGrid ? 0 : 1;
  ::InvalidateRect(nullptr, nullptr, TRUE);
}

// The check mark is read from the same setting that CmGrid flips; without settings the command
// shows as unchecked.
void VFormView::CeGrid(TCommandEnabler& ce) {
  VGlobal* settings = GETGLOBAL();
  ce.SetCheck(settings && settings->SnapToGrid ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
}

// Destroying and creating the frame, the parent's parent, rebuilds the windows below it while the
// C++ objects stay. HWindow is therefore tested after that step and not before, as the view's own
// handle may have changed or gone.
void VFormView::CmRefresh() {
  TWindow* frame = Parent ? Parent->Parent : nullptr;
  if (frame && frame->HWindow) {
    frame->Destroy();
    frame->Create();
  }
  if (HWindow) {
    Invalidate(false);
    UpdateWindow();
  }
}

void VFormView::CmPrint() { PRINT(Canvas->Form, GETGLOBALMAINWINDOW(), 1); }

void VFormView::CmPrintPreview() { PRINTPREVIEW(Canvas->Form, GETGLOBALMAINWINDOW()); }

// Stores the form under its name: an unnamed form gets a name first, then the store is opened,
// "Main" is searched for a form of the same name, and the form replaces that one or is added. A
// false result leaves the canvas's modify mark set.
bool VFormView::SaveForm() {
  TWaitCursor wait;
  VFormInfo* form = Canvas->Form;
  VGlobal* settings = GETGLOBAL();
  if (!form->Name.Len()) {
    if (settings) settings->HidePropSht();
    char name[256] = {};
    // InputBox gets the default and gives back the answer in the same buffer. The limit of 255
    // leaves the last of the 256 bytes for the closing zero.
    std::snprintf(name, sizeof name, "%s", kNameDefault);
    if (InputBox(MainHandle(), kNameCaption, kNamePrompt, name, 255) != 1) return false;
    form->Name = name;
    SetFormCaption(name);
    if (settings) settings->RestorePropSht();
  }
  ADWH* dwh = GETFORMSDWH();
  if (!dwh) {
    MarkupMessageBox(HWindow, "DWH is NULL", "Error", MB_OK);
    return false;
  }
  TOpenStore store(*dwh);
  if (!store.Open) {
    ShowStoreError(HWindow);
    return false;
  }
  // Fields bring their descriptions up to date before the form is written. This must come before
  // ReplaceObject or AddAObject, which take the form as it then stands.
  Canvas->PreSave();
  ADataStorage* main = dwh->GetStorage(kMainStorage);
  // A store without "Main" gets one here. The second lookup decides whether that worked, as the
  // result of AddStorage is not used.
  if (!main) {
    dwh->AddStorage(kMainStorage);
    main = dwh->GetStorage(kMainStorage);
  }
  if (!main) {
    MarkupMessageBox(HWindow, kNoMain, kErrorCaption, MB_OK);
    return false;
  }
  // sameName blocks adding a second form of that name; attempted tells a refused replacement from
  // a failed write. With one namesake and the answer No, sameName is true and attempted false, so
  // the method returns false without showing a store error.
  bool sameName = false, attempted = false;
  long stored = 0;
  for (AStorageIterator it(main); it; it.Next()) {
    // The object read for comparison belongs to this loop and is freed at the end of each turn,
    // also on continue and break.
    std::unique_ptr<AObject> object(main->GetAObject(it.Current()));
    if (!object) {
      MarkupMessageBox(HWindow, "Object not found in storage!", "Error", MB_OK);
      continue;
    }
    auto* other = dynamic_cast<VFormInfo*>(object.get());
    // Objects of other types may lie in the same storage; they are passed over, as are forms with
    // other names.
    if (!other || !(other->Name == form->Name)) continue;
    sameName = true;
    const std::string question = std::string(kSameNameHead) + form->Name.Val() + kSameNameTail;
    if (MarkupMessageBox(HWindow, question.c_str(), kWarningCaption, MB_YESNO) == IDYES) {
      stored = main->ReplaceObject(it.Current(), form);
      attempted = true;
      break;
    }
    // After a refusal the search goes on, so with two stored forms of this name the user is asked
    // about the second one as well.
    MarkupMessageBox(HWindow, kNotStored, kAttention, MB_OK | MB_ICONEXCLAMATION);
  }
  if (!sameName) {
    stored = main->AddAObject(form);
    attempted = true;
  }
  if (!attempted) return false;
  // A form designed here is trusted: the mark lives beside the object, never in it.
  if (stored <= 0 || main->SetObjectUserFlags(stored, long(kGrantAll)) != 0) {
    ShowStoreError(HWindow);
    return false;
  }
  Canvas->ClearModify();
  return true;
}

void VFormView::CmSaveFormAs() {
  const std::string path = ChooseSavePath(this, kFormFilter, "frm");
  if (path.empty()) return;
  FileName = path.c_str();
  Canvas->PreSave();
  AMemPack pack;
  Canvas->Form->Pack(&pack);
  // The modify mark is cleared only after a successful write, so a failed export leaves the form
  // marked as changed.
  if (!dm::ReplaceRecordFile(path.c_str(), pack)) {
    VShowCannotCreateBox(this, path.c_str());
    return;
  }
  Canvas->ClearModify();
}

// Packs the form's description as it stands. It does not call PreSave; CmSendFormTo does so
// beforehand.
AString VFormView::WriteTemporary(VFormInfo* form, const char* name) {
  const AString path = dm::TempFilePath(name);
  AMemPack pack;
  form->Pack(&pack);
  return dm::ReplaceRecordFile(path.Val(), pack) ? path : AString();
}

void VFormView::CmSendFormTo() {
  Canvas->PreSave();
  const AString path = WriteTemporary(Canvas->Form, kSendFile);
  if (!path.Len()) {
    // WriteTemporary returns an empty path on failure, so the path for the message is built again.
    VShowCannotCreateBox(this, dm::TempFilePath(kSendFile).Val());
    return;
  }
  PKAddress to;
  if (to.Select(HWindow, 1, nullptr) != 1 && to.Count() == 0) return;
  AVector files(1);
  FormFiles(Canvas->Form, path, files);
  PKEnvelope envelope(files, to, kSendKind, nullptr);
  envelope.Send();
}

// Any mode other than 1 and 2 sends nothing.
void VFormView::SendFormTo(VFormInfo* form, PKAddress& addresses, int mode) {
  if (mode == 1) {
    const AString path = WriteTemporary(form, kFinishFile);
    if (!path.Len()) return;
    AVector files(1);
    FormFiles(form, path, files);
    PKEnvelope envelope(files, addresses, kFinishKind, nullptr);
    envelope.Send();
  } else if (mode == 2) {
    AMemPack pack;
    form->Pack(&pack);
    // Packing leaves the pack at its end; reading must start from the beginning again. Going
    // through the pack gives the document a form of its own, apart from the one the canvas goes on
    // using.
    pack.ResetRead();
    auto document = std::make_unique<VDocInfo>();
    document->Form->UnPack(&pack);
    // release hands the document to the message; this function no longer deletes it.
    VServerMsg message(document.release(), &addresses, nullptr, kServerCode);
    message.Send();
  }
}

void VFormView::CmFormFinish() {
  if (!MainCheckForm()) return;
  if (MarkupMessageBox(MainHandle(), kFinishQuestion, kAttention, MB_OKCANCEL) != IDOK) return;
  // The released mark is set before saving and sending, so both the stored form and the sent one
  // carry it.
  Canvas->FinishForm();
  SaveForm();
  Canvas->PreSave();
  const AString mode = GetServerMode();
  // Without a document server the form goes to its users directly.
  const bool direct = !mode.Len() || mode == kNoServer;
  if (direct || mode == kPassive || mode == kActive) {
    PKAddress to;
    if (to.Select(HWindow, 1, nullptr) == 1 && to.Count() > 0) {
      // In passive mode the server's address joins the chosen users and the form still goes out as
      // a file, mode 1. In active mode it goes as a server message, mode 2, to the chosen
      // addresses alone.
      if (mode == kPassive) {
        PKAddress server;
        GetServerAddress(&server);
        to.Add(server);
      }
      SendFormTo(Canvas->Form, to, mode == kActive ? 2 : 1);
    }
  } else {
    MarkupMessageBox(HWindow, kUnknownMode, kAttentionBang, MB_OK);
  }
  // The close is posted, not sent: this view lives inside the frame, and the handler must return
  // before the frame's windows are taken down.
  if (Parent && Parent->Parent && Parent->Parent->HWindow) Parent->Parent->PostMessage(WM_CLOSE);
}

void VFormView::CmNewFormId() {
  if (MarkupMessageBox(MainHandle(), kNewIdQuestion, kAttention, MB_OKCANCEL) != IDOK) return;
  VGlobal* settings = GETGLOBAL();
  // Without a generator nothing changes, so the form keeps its name and description along with its
  // old identifier.
  if (!settings || !settings->IdGenerator) return;
  Canvas->Form->Id = settings->IdGenerator->next();
  // The empty name makes the next SaveForm ask for a new one, instead of finding the earlier form
  // by its old name and offering to replace it.
  Canvas->Form->Name = "";
  Canvas->Form->Description = "";
}

void VFormView::CmMacroInFile() {
  const std::string path = ChooseSavePath(this, kAllFilter, "bas");
  if (path.empty()) return;
  FileName = path.c_str();
  const VFormInfo* form = Canvas->Form;
  const std::string text = std::string(kMacroHead) + form->Name.Val() + "\r\n" + form->Description.Val() + "\r\n";
  if (!dm::WriteWholeFile(path.c_str(), text.data(), long(text.size()))) VShowCannotCreateBox(this, path.c_str());
}

void VFormView::StartDebugger(const AString& path, const char* address) {
  std::vector<std::string> args = {kDebugger, path.Val()};
  if (address) args.push_back(address);
  // CreateProcessW may write into its command line, so the text is held in a changeable wstring
  // and passed through data().
  std::wstring line = win::Wide(packrun::JoinCommandLine(args));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Windows reads wShowWindow only when this flag is set.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  // On success this receives a process and a thread handle, both of which must be closed here.
  // Closing them does not end the debugger, which runs on by itself.
  PROCESS_INFORMATION process{};
  // The program is found as the loader finds it; the arguments never pass a command interpreter.
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

void VFormView::CmEasyDebug() {
  const AString path = WriteTemporary(Canvas->Form, kDebugFile);
  if (path.Len()) StartDebugger(path, nullptr);
}

void VFormView::CmNetDebug() {
  PKAddress to;
  if (to.Select(HWindow, 0, nullptr) != 1 || to.Count() == 0) return;
  PKAddressInfo info;
  // Only the first chosen address, index 0, is passed to the debugger; further ones are ignored.
  to.GetInfo(&info, 0);
  const AString path = WriteTemporary(Canvas->Form, kDebugFile);
  if (path.Len()) StartDebugger(path, info.Address.Val());
}
