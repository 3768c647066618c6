#pragma once
// One transfer of the mail program with the user's post office over the mail
// transport: hold "MAIL.LOC" there, connect, send the outbox's off-line saves again,
// fetch every envelope of the user's box and of the box for all users into the local
// boxes (which the client hands over off line), disconnect and let "MAIL.LOC" go.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "q7ml.h"

class TTransfer {
 public:
  // settingsPath: the mail settings file; empty for WIN.INI's [Q7WMail] "MailINI".
  TTransfer(HWND window, std::string settingsPath);
  ~TTransfer();
  TTransfer(const TTransfer&) = delete;
  TTransfer& operator=(const TTransfer&) = delete;

  // True when every step went through; false when refused or cut short.
  bool Run();
  bool Busy() const { return busy_; }
  // The session window's messages from the transport; true when handled (*result set).
  bool OnTransportMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  bool Start();
  bool Steps(const std::string& postOffice);
  bool SendSaved();
  bool Fetch(uint16_t box, const std::vector<std::string>& skip);
  // The headers of a box, owned by the caller until FreeHeaders; false when not listed.
  bool List(uint16_t box, std::vector<EmEnvelope*>& headers);
  static void FreeHeaders(std::vector<EmEnvelope*>& headers);
  void LetMessagesThrough();

  HWND window_;
  std::string settingsPath_;
  int16_t session_ = 0;
  bool busy_ = false;
  std::vector<EmEnvelope*>* listing_ = nullptr;  // filled by UWM_EML_HEADER
};
