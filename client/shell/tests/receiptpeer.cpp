// The receiving workstation of the receipt test: starts postkit's session on its own
// WIN.INI, receives every envelope of the post office, unpacks the first file of each as
// a receipt and reports one line per envelope, whole, in the signal file:
//   <file name> <valid> <identifier> <kind> <deadline> <event time> <actor> <route>
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "a_file16.h"
#include "a_pack.h"
#include "a_vector.h"
#include "envcopy.h"
#include "fakeplatform.h"
#include "postkit.h"
#include "receipt.h"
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

}  // namespace

int main() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(win::Narrow(wide[i]));
  LocalFree(wide);
  if (args.size() != 4) return 1;
  q7test::FakePlatform fake;
  fake.winIni = args[1];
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
    RequestEnvelopeHeaders(kPKBoxPostOffice);
    for (EmEnvelope* header : headers) {
      ReceiveEnvelope(header, 1);
      FreeEnvelopeCopy(header);
    }
    DoneMail();
  }
  q7test::WriteAll(args[3] + ".tmp", report);
  MoveFileW(win::FileName(args[3] + ".tmp").c_str(), win::FileName(args[3]).c_str());
  return 0;
}
