#include "transfer.h"

#include <utility>

#include "q7config.h"
#include "q7files.h"
#include "q7platform.h"
#include "q7send.h"

namespace {

bool FileThere(const std::string& path) { return q7::FileSize(path) >= 0; }

// Identifies an envelope across boxes: its identifier and date. A local copy pads a
// short identifier with zeros to 12 characters, so trailing zeros do not count.
std::string KeyOf(const EmEnvelope& e) {
  std::string key(e.id, e.idLength < sizeof e.id ? e.idLength : sizeof e.id);
  while (!key.empty() && key.back() == '\0') key.pop_back();
  key.append(reinterpret_cast<const char*>(&e.date), sizeof e.date);
  return key;
}

}  // namespace

TTransfer::TTransfer(HWND window, std::string settingsPath) : window_(window), settingsPath_(std::move(settingsPath)) {}

TTransfer::~TTransfer() {
  if (session_) EMLGlobalStop(session_);
}

// One session for the program's life: the transport hands out at most 15 handles.
bool TTransfer::Start() {
  if (session_) return true;
  std::string settings = settingsPath_;
  if (settings.empty()) {
    settings = q7::MailSettingsIn(q7::MailIniDirectory());
    if (settings.empty()) return false;
  }
  // Without its file the transport would ask the user; here that is a refusal.
  if (!FileThere(settings)) return false;
  session_ = EMLGlobalStart(window_, settings.c_str(), 1, nullptr);
  return session_ != 0;
}

bool TTransfer::Run() {
  if (busy_) return false;
  busy_ = true;
  bool ok = Start() && !q7::Settings().postOfficeDir.empty() && Steps(q7::Settings().postOfficeDir);
  busy_ = false;
  return ok;
}

bool TTransfer::Steps(const std::string& postOffice) {
  std::string lock = q7::JoinPath(postOffice, "MAIL.LOC");
  // A lock left by a program that died is nobody's and can be deleted; a held one cannot.
  if (FileThere(lock) && (!q7::Sys().Remove(lock) || FileThere(lock))) return false;
  int error = 0;
  std::FILE* held = q7::Sys().OpenHeld(lock, "wb", q7::kShareDenyWR, &error);
  if (!held) return false;
  bool ok = EMLConnect(session_, 0) == 0;
  if (ok) {
    // A box file that does not exist yet holds nothing to send or fetch.
    bool outbox = FileThere(q7::JoinPath(q7::Settings().localMailDir, "LOCAL.BOX"));
    ok = !outbox || SendSaved();
    std::vector<EmEnvelope*> local;
    std::vector<std::string> fetched;
    if (outbox && List(kEmBoxReceivedAll, local))
      for (EmEnvelope* e : local) fetched.push_back(KeyOf(*e));
    FreeHeaders(local);
    if (FileThere(q7::JoinPath(postOffice, q7::Settings().userName + ".BOX"))) ok = Fetch(kEmBoxUser, {}) && ok;
    // The box for all users keeps its envelopes; one already fetched is not taken twice.
    if (FileThere(q7::JoinPath(postOffice, "VSEM.BOX"))) ok = Fetch(kEmBoxEveryone, fetched) && ok;
    ok = EMLDisconnect(session_) == 0 && ok;
  }
  ok = q7::Sys().RemoveHeld(held) && ok;
  return ok;
}

bool TTransfer::SendSaved() {
  std::vector<EmEnvelope*> outbox;
  bool ok = List(kEmBoxOutgoing, outbox);
  for (EmEnvelope* e : outbox) {
    if (e->status == 17 && EMLSendEnvelope(session_, e) != 0) ok = false;
    LetMessagesThrough();
  }
  FreeHeaders(outbox);
  return ok;
}

bool TTransfer::Fetch(uint16_t box, const std::vector<std::string>& skip) {
  std::vector<EmEnvelope*> waiting;
  bool ok = List(box, waiting);
  for (EmEnvelope* e : waiting) {
    bool known = false;
    for (const std::string& key : skip) known = known || key == KeyOf(*e);
    if (!known && EMLReceiveEnvelope(session_, e) != 0) ok = false;
    LetMessagesThrough();
  }
  FreeHeaders(waiting);
  return ok;
}

bool TTransfer::List(uint16_t box, std::vector<EmEnvelope*>& headers) {
  listing_ = &headers;
  bool listed = EMLGetEnvelopeHeader(session_, box, 0) == 0;
  listing_ = nullptr;
  return listed;
}

void TTransfer::FreeHeaders(std::vector<EmEnvelope*>& headers) {
  for (EmEnvelope* e : headers) EMLFreeEnvelope(e);
  headers.clear();
}

void TTransfer::LetMessagesThrough() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

bool TTransfer::OnTransportMessage(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case UWM_EML_HEADER:
      if (lParam && listing_) listing_->push_back(reinterpret_cast<EmEnvelope*>(lParam));
      else if (lParam) EMLFreeEnvelope(reinterpret_cast<EmEnvelope*>(lParam));
      *result = 1;
      return true;
    case UWM_EML_SENT:
      delete reinterpret_cast<EmSendNotice*>(lParam);
      *result = 1;
      return true;
    case UWM_EML_RECEIVED:
      *result = 0;  // not taken here: the envelope stays in the local boxes
      return true;
    case UWM_EML_CONNECT:
    case UWM_EML_STATUS:
      *result = 0;
      return true;
  }
  return false;
}
