// The other workstation of the shell's mail tests: starts postkit's session on its own
// WIN.INI, and writes its report whole into the signal file.
//   receiptpeer <win.ini> <session> <signal>: receives every envelope of the post office,
//     unpacks the first file of each as a receipt and reports one line per envelope:
//     <file name> <valid> <identifier> <kind> <deadline> <event time> <actor> <route>
//   receiptpeer <win.ini> <session> <signal> <addressee> <temp folder>: posts one envelope
//     of each kind the client's dispatch tells apart and reports "<kind> <sent>" lines.
//   receiptpeer <win.ini> <session> <signal> <addressee> <temp folder> <first> <count> <file>:
//     posts <count> documents "Doc <first>" and on, each with an edit text of 20 KB and
//     <file> linked, and reports "documents <sent>".
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "a_file16.h"
#include "a_pack.h"
#include "a_vector.h"
#include "dmfile.h"
#include "envcopy.h"
#include "fakeplatform.h"
#include "postkit.h"
#include "receipt.h"
#include "vdecor.h"
#include "vdoc.h"
#include "vfields.h"
#include "vform.h"
#include "vglobal.h"
#include "vlinkfile.h"
#include "vmail.h"
#include "vservermsg.h"
#include "wintext.h"

namespace {

std::vector<EmEnvelope*> headers;
std::string report;

std::string First(const PKAddress& list) {
  PKAddressInfo info;
  list.GetInfo(&info, 0);
  return info.Address.Val()[0] ? info.Address.Val() : "-";
}

void Unpack(const std::string& path) {
  AFile16 file(path.c_str());
  AMemPack pack;
  if (file.Open() == AFile16::kOk) pack.Load(&file, 0);
  file.Close();
  VDocReceipt receipt;
  receipt.UnPack(&pack);
  AString ident;
  receipt.Ident.toString(ident);
  report += path.substr(path.find_last_of('\\') + 1) + " " + std::to_string(receipt.IsValid()) +
            " " + ident.Val() + " " + std::to_string(receipt.Event.Kind) + " " +
            std::to_string(receipt.Event.Deadline.Seconds()) + " " +
            std::to_string(receipt.Event.EventTime.Seconds()) + " " + First(receipt.Event.Actor) +
            " " + First(receipt.Event.NextAddressees) + "\n";
}

LRESULT CALLBACK PeerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* e = reinterpret_cast<EmEnvelope*>(lParam);
  if (message == kPKHeader) {
    headers.push_back(CopyEnvelope(e));
    return 1;
  }
  if (message == kPKReceived) {
    AVector files;
    PKEnvelope(e).GetFiles(&files);
    if (files.Count()) Unpack(static_cast<AString*>(files[0])->Val());
    return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void ReceiveAll() {
  RequestEnvelopeHeaders(kPKBoxPostOffice);
  for (EmEnvelope* header : headers) {
    ReceiveEnvelope(header, 1);
    FreeEnvelopeCopy(header);
  }
}

// The record of the object as the file `name` of the temporary folder, mailed alone.
int PostRecord(const char* name, const AObject& object, const PKAddress& to) {
  AMemPack record;
  object.Pack(&record);
  const AString path = dm::TempFilePath(name);
  if (!dm::SaveRecordFile(path.Val(), record)) return 0;
  AVector files;
  files.Add(new AString(path));
  return PKEnvelope(files, to, 2, nullptr).Send();
}

// One envelope of each kind, in the report's order: a document "Order" whose last actor is
// this workstation, a form "Leave", a receipt of the document, a plain letter "Greeting",
// the command "NEW KEV" with a file that is no directory, a server message over the document.
void PostEveryKind(const PKAddress& to) {
  VDocInfo document;
  document.Name = "Order";
  auto* event = new VDocStoryEvent;
  event->Actor = *OwnAddress;
  document.AddEvent(event);
  VFormInfo form;
  form.Name = "Leave";
  VClientServerCommand command;
  command.Command = "NEW KEV";
  const AString update = dm::TempFilePath("UPDATE.KEV");
  dm::WriteWholeFile(update.Val(), "no directory", 12);
  command.AddFile(update.Val());
  PKAddressInfo first;
  to.GetInfo(&first, 0);
  AString letterTo(first.Address), body("Hello"), subject("Greeting");
  PKAddress copy(to);
  const struct {
    const char* kind;
    int sent;
  } posts[] = {
      {"document", PostRecord("KD_SEND.TMP", document, to)},
      {"form", PostRecord("NEWSS.FRM", form, to)},
      {"receipt", PostRecord("RECEIPT.TMP", VDocReceipt(document, kReceiptReceived), to)},
      {"letter", SENDMESSAGE(letterTo, body, subject)},
      {"command", command.SendTo(copy)},
      {"server", VServerMsg(&document, nullptr, nullptr, 1).SendTo(&copy)},
  };
  for (const auto& post : posts)
    report += std::string(post.kind) + " " + std::to_string(post.sent) + "\n";
}

// Documents of about 20 KB whose last actor is this workstation, each with the file linked.
void PostDocuments(const PKAddress& to, int first, int count, const std::string& linked) {
  int sent = 0;
  for (int n = first; n < first + count; ++n) {
    VDocInfo document;
    document.Name = ("Doc " + std::to_string(n)).c_str();
    auto* event = new VDocStoryEvent;
    event->Actor = *OwnAddress;
    document.AddEvent(event);
    auto* text = new VEditElemInfo(VPoint(10, 10), VPoint(300, 40));
    text->Name = "text";
    std::string filler(20 * 1024, ' ');
    for (size_t i = 0; i < filler.size(); ++i) filler[i] = char('a' + (i * 31 + size_t(n)) % 26);
    text->Text = filler.c_str();
    document.Form->AddElem(text);
    auto* link = new VLinkedFileInfo(VPoint(10, 50), VPoint(100, 90));
    link->Name = "file";
    link->Path = linked.c_str();
    document.Form->AddElem(link);
    PKAddress copy(to);
    sent += SENDDOCUMENTTO(&document, &copy);
  }
  report += "documents " + std::to_string(sent) + "\n";
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(win::Narrow(wide[i]));
  LocalFree(wide);
  if (args.size() != 4 && args.size() != 6 && args.size() != 9) return 1;
  q7test::FakePlatform fake;
  fake.winIni = args[1];
  const bool post = args.size() >= 6;
  if (post) {
    DOCMODELEXTERNALREGISTER();
    SETGLOBAL(new VGlobal((args[5] + "\\peer.exe").c_str()));
    GETGLOBAL()->TempPath = (args[5] + "\\").c_str();
  }
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = PeerProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"ReceiptPeer";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"ReceiptPeer", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              windowClass.hInstance, nullptr);
  if (InitMail(window, args[2].c_str(), kPKReceiveMail) != 1) {
    report = "no session\n";
  } else {
    if (args.size() == 9)
      PostDocuments(PKAddress(args[4].c_str()), std::stoi(args[6]), std::stoi(args[7]), args[8]);
    else if (post) PostEveryKind(PKAddress(args[4].c_str()));
    else ReceiveAll();
    DoneMail();
  }
  if (post) DELETEGLOBAL();
  q7test::WriteAll(args[3] + ".tmp", report);
  MoveFileW(win::FileName(args[3] + ".tmp").c_str(), win::FileName(args[3]).c_str());
  return 0;
}
