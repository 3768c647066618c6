// The debugger's windows: the main frame and the document frame on the form file.
#include "dbgframe.h"

#include "vdocview.h"
#include "vmdichild.h"

namespace {

// "Отладчик форм"
const char kTitle[] = "\xCE\xF2\xEB\xE0\xE4\xF7\xE8\xEA \xF4\xEE\xF0\xEC";
// " - адресат: "
const char kAddressee[] = " - \xE0\xE4\xF0\xE5\xF1\xE0\xF2: ";

std::string Caption(const std::string& address) {
  return address.empty() ? kTitle : std::string(kTitle) + kAddressee + address;
}

}  // namespace

TDebuggerFrame::TDebuggerFrame(const std::string& formPath, const std::string& address)
    : TMDIFrame(Caption(address).c_str(), TResId(), *new TMDIClient), FormPath(formPath) {}

void TDebuggerFrame::SetupWindow() {
  TMDIFrame::SetupWindow();
  // A new document of the form, scrolled by its frame as the run-next frames are.
  auto* frame = new VDocMDIChild(*GetClientWindow(), new VDocView(nullptr, FormPath.c_str(), 1));
  if (frame->Create()) ::ShowWindow(frame->GetHandle(), SW_MAXIMIZE);
}

TDebuggerApp::TDebuggerApp(const std::string& formPath, const std::string& address)
    : TApplication("debugger"), FormPath(formPath), Address(address) {}

void TDebuggerApp::InitMainWindow() { SetMainWindow(new TDebuggerFrame(FormPath, Address)); }
