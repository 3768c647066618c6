#pragma once
// The debugger's MDI main frame, holding one document frame on the form file. An address
// names, in the caption, the addressee the form is tried for; nothing is sent.
#include <string>

#include "owl.h"

class TDebuggerFrame : public TMDIFrame {
 public:
  TDebuggerFrame(const std::string& formPath, const std::string& address);

 protected:
  // Opens the document frame once the frame exists.
  void SetupWindow() override;

 private:
  std::string FormPath;
};

class TDebuggerApp : public TApplication {
 public:
  TDebuggerApp(const std::string& formPath, const std::string& address);

 protected:
  void InitMainWindow() override;

 private:
  std::string FormPath, Address;
};
