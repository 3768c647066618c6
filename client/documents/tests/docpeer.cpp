// The addressee's workstation of the send test: starts postkit's session on its own
// WIN.INI, lists the post office's box and receives every envelope. Each delivery is
// reported as a line "subject|name,name,..." (bare file names), and its first file is kept
// as <keep>\<n>.dat. The report appears whole in the signal file.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "a_vector.h"
#include "envcopy.h"
#include "fakeplatform.h"
#include "postkit.h"
#include "wintext.h"

namespace {

std::vector<EmEnvelope*> headers;
std::string report, keep;
int delivered = 0;

LRESULT CALLBACK PeerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* e = reinterpret_cast<EmEnvelope*>(lParam);
  if (message == kPKHeader) {
    headers.push_back(CopyEnvelope(e));
    return 1;
  }
  if (message != kPKReceived) return DefWindowProcW(window, message, wParam, lParam);
  AVector files;
  PKEnvelope(e).GetFiles(&files);
  std::string names;
  for (int i = 0; i < files.Count(); ++i) {
    std::string path = static_cast<AString*>(files[static_cast<short>(i)])->Val();
    names += (i ? "," : "") + path.substr(path.find_last_of("\\/") + 1);
    if (i == 0) q7test::WriteAll(keep + "\\" + std::to_string(delivered) + ".dat", q7test::ReadAll(path));
  }
  report += std::string(e->subject ? e->subject : "") + "|" + names + "\n";
  ++delivered;
  return 1;
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(win::Narrow(wide[i]));
  LocalFree(wide);
  if (args.size() != 5) return 1;
  q7test::FakePlatform fake;
  fake.winIni = args[1];
  keep = args[3];
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = PeerProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"DocPeerClient";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"DocPeerClient", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              windowClass.hInstance, nullptr);
  if (InitMail(window, args[2].c_str(), 1) != 1) {
    report = "no session\n";
  } else {
    RequestEnvelopeHeaders(kPKBoxPostOffice);
    for (EmEnvelope* header : headers) {
      ReceiveEnvelope(header, 1);
      FreeEnvelopeCopy(header);
    }
    DoneMail();
  }
  q7test::WriteAll(args[4] + ".tmp", report);
  MoveFileW(win::FileName(args[4] + ".tmp").c_str(), win::FileName(args[4]).c_str());
  return 0;
}
