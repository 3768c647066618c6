#pragma once
// The dispatch of received envelopes: each kind is read within its files and handed on
// to the tree window, the form library, the address book or the directory storage. The
// windows, boxes and the gauge are the host's, so the reading builds natively.
#include <cstdint>

#include "a_str.h"
#include "q7ml.h"

class VDocInfo;
class VDocReceipt;

// Messages to the tree window, sent. KD_DocumentReceived: wParam 0 a document, 1 a plain
// letter, lParam a KDReceivedDocument; the tree window answers non-zero when it placed the
// document. KD_ReceiptReceived: lParam a VDocReceipt that the tree window owns.
inline constexpr unsigned KD_DocumentReceived = 1254;
inline constexpr unsigned KD_ReceiptReceived = 1297;

// Valid during the message only; the dispatch deletes the document afterwards.
struct KDReceivedDocument {
  VDocInfo* document;
  char ident[6];  // the envelope identifier's first 6 characters, not terminated
  AString sender;
};

// What the dispatch needs of the windows around it.
class DispatchHost {
 public:
  virtual ~DispatchHost() = default;
  // A message box over the main window (null caption: the library's own); the button.
  virtual int Box(const char* text, const char* caption, int style) = 0;
  virtual void GaugeOpen(const char* title, int range) = 0;
  virtual void GaugeStep() = 0;
  virtual void GaugeClose() = 0;
  // True when the file exists; else false after the box "Файл не существует: %s".
  virtual bool FileThere(const char* path) = 0;
  // KD_DocumentReceived: non-zero when the tree window placed the document.
  virtual int PlaceDocument(int letter, KDReceivedDocument& record) = 0;
  // KD_ReceiptReceived; the receipt is the host's from here on. Non-zero when taken.
  virtual int PlaceReceipt(VDocReceipt* receipt) = 0;
  // The receipt of a received document back to its participants.
  virtual void SendReceipt(VDocInfo& document) = 0;
  virtual int ReloadAddressBook(const char* path) = 0;
  // The script library's directories changed.
  virtual void DirectoryUpdated() = 0;
  // Hook event 116 with the form's name and file.
  virtual void FormReceived(const char* name, const char* path) = 0;
};

struct DispatchResult {
  int kind = 0;     // EnvelopeKind
  int answer = 1;   // to the mail library: 0 when the content could not be kept
  bool kept = false;  // a document, form, letter or receipt was placed or stored
};

// Every path comes from the installed settings record.
DispatchResult Dispatch(const EmEnvelope* envelope, DispatchHost& host);

// Forms stored during the current mail check (the tree window resets it) and the name of
// the last one.
extern int16_t FormsReceived;
extern AString LastFormName;
