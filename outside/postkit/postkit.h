#pragma once
// The mail library as the data model and the right pane call it: address lists, the
// user's own address, envelopes and the mail session. Texts are code page 1251 unless
// said otherwise.
//
// Packed form of PKAddress (kept inside every form, field, document, history event and
// server message; never change it):
//   int16 count n (0..kPKMaxEntries), then n entries: name, address text
//   (each a counted string: uint16 length, bytes)
#include <cstdint>
#include <vector>

#include "a_object.h"
#include "a_str.h"
#include "q7ml.h"

#if defined(_WIN32)
#  if defined(postkit_EXPORTS)
#    define POSTKIT_API __declspec(dllexport)
#  else
#    define POSTKIT_API __declspec(dllimport)
#  endif
#else
#  define POSTKIT_API
#endif

class AVector;

// The most entries one address list holds or a packed one may announce.
inline constexpr int kPKMaxEntries = 16384;

// Opaque window handle (HWND on Windows).
typedef void* PKWindow;

// One entry of an address list.
class POSTKIT_API PKAddressInfo {
 public:
  PKAddressInfo() = default;
  PKAddressInfo(const char* name, const char* address) : Name(name), Address(address) {}
  AString Name;
  AString Address;  // the address text, as the transport writes it
};

class POSTKIT_API PKAddress : public AObject {
 public:
  PKAddress();
  // One entry with that address text and an empty name; null or empty text: no entry.
  explicit PKAddress(const char* text);
  PKAddress(const PKAddress& other);
  PKAddress& operator=(const PKAddress& other);
  ~PKAddress() override;

  // Appends the other's entries (up to kPKMaxEntries in all).
  void Add(const PKAddress& other);
  // Appends one entry; 0 when the list is full.
  int Add(const char* name, const char* address);
  void Clear();
  // Nonzero when every entry of `other` is in this list (and `other` has one); a null
  // `other` stands for OwnAddress. Address texts are compared as the transport writes
  // them: trailing blanks, tabs and line ends dropped, Latin letters upper-cased.
  int Contains(const PKAddress* other) const;
  // Name and address text of entry `index`; two empty texts outside the entries.
  void GetInfo(PKAddressInfo* info, int index) const;
  // The address-book choice over the opened book, replacing the list: 1 when
  // confirmed, 0 when cancelled or without a session. several: 1, else one addressee.
  int Select(PKWindow parent, int several, const char* caption);
  // The number of entries; 0 means empty.
  int16_t Count() const { return static_cast<int16_t>(entries_.size()); }

  void Pack(APack* pack) const override;
  // A stream that is cut short or announces more entries than it can hold leaves the
  // list empty and not valid.
  void UnPack(APack* pack) override;

  static int32_t Instances;

 private:
  std::vector<PKAddressInfo> entries_;
};

// The address text with trailing blanks, tabs and line ends removed and Latin letters
// upper-cased: the form in which the transport compares addresses.
POSTKIT_API AString PKNormalAddress(const char* text);

// The current user's address while a mail session runs; null without one.
extern POSTKIT_API PKAddress* OwnAddress;
// The own address becomes a copy of `address` for the rest of the session; without a
// session, a list of the library's own stands for it from then on.
POSTKIT_API void SetOwnAddress(const PKAddress& address);

// --- The mail session over the mail transport (Windows; natively no session starts).
// Envelopes reach the client as the transport's EmEnvelope, their address texts in
// code page 1251 and their subject in the DOS code page.

// Start flags of InitMail.
enum : int {
  kPKReceiveMail = 1,     // the client receives plain letters too
  kPKLeaveMail = 2,       // plain letters stay for the user's mail program
  kPKKeepMailCopy = 0x100,  // a sent plain letter keeps its local copy
  kPKMailOff = 512,
};
// Client box codes of RequestEnvelopeHeaders.
enum : int { kPKBoxPostOffice = 0, kPKBoxReceipts = 3, kPKBoxReceived = 16, kPKBoxOutbox = 17 };
// Messages to the client's window; lParam the envelope.
enum : unsigned { kPKHeader = 1137, kPKSent = 1138, kPKReceived = 1140 };

// Starts the session of the mail settings that WIN.INI [Q7WMail] "MailINI" names, with
// the directory as the transport's delivery folder: 1, or 0 after the transport's
// messages. Stops a session still running first.
POSTKIT_API int InitMail(PKWindow window, const char* directory, int flags);
// Stops the session; no message reaches any window until the next InitMail.
POSTKIT_API void DoneMail();
// Lists a box code: kPKHeader once per header before it returns. 0 listed.
POSTKIT_API int RequestEnvelopeHeaders(int box);
// Non-zero for a header that the client leaves alone.
POSTKIT_API int IsForeignEnvelope(const EmEnvelope* header);
// Mode 1 fetches and hands over with kPKReceived; mode 2 leaves plain letters and
// their receipts alone. 0 when the envelope was handed over.
POSTKIT_API int ReceiveEnvelope(const EmEnvelope* header, int mode);
// Non-zero for a plain letter: not sent by PKEnvelope::Send as kind 2, or without files.
POSTKIT_API int IsPlainMail(const EmEnvelope* envelope);
// Its first 6 characters tell the envelopes of one mailbox apart.
POSTKIT_API AString GetEnvelopeId(const EmEnvelope* envelope);
// The address book of the transport's dictionary format at that path, which the
// choice and Send use (without one: the session's book). 0 when it cannot be opened.
POSTKIT_API int OpenAddressBook(const char* path);
// Reads the book again: the next choice and send see it.
POSTKIT_API int ReloadAddressBook(const char* path);
// Writes a changed book back and closes it.
POSTKIT_API void CloseAddressBook();
// Both read the settings file the running session started on (without one, the file that
// "MailINI" names now).
// Fills `out` with the document server's address; a count of 0 means there is none.
POSTKIT_API void GetServerAddress(PKAddress* out);
// "Нет", "Активный" or "Пассивный" (1251).
POSTKIT_API AString GetServerMode();

// An envelope to send, or one received.
class POSTKIT_API PKEnvelope {
 public:
  // `files` holds AString* full paths, the first file first; kind 1 plain mail, 2 an
  // envelope of the document system; subject in the DOS code page, or null.
  PKEnvelope(AVector& files, const PKAddress& to, int kind, const char* subject);
  // Over a listed or delivered envelope, which must outlive the wrapper.
  explicit PKEnvelope(const EmEnvelope* envelope);
  PKEnvelope();
  ~PKEnvelope();
  PKEnvelope(const PKEnvelope&) = delete;
  PKEnvelope& operator=(const PKEnvelope&) = delete;

  void Init(AVector& files, const PKAddress& to, int kind, const char* subject);
  // 1 when the transport holds the envelope (delivered, or waiting in the outbox),
  // 0 when it was not sent. The files are taken in before it returns.
  int Send();
  // Appends AString* paths of the envelope's files in envelope order: full paths of
  // a delivered envelope, the file names of a listed header.
  void GetFiles(AVector* out) const;
  // Seconds since 1970 of the envelope's stamp; 0 for an envelope that was not received.
  long GetSendTime() const { return sendTime_; }
  int GetKind() const { return kind_; }
  // The addressees of an envelope to send.
  const PKAddress& Addressees() const { return to_; }

  // Header of a received envelope.
  int32_t Size = 0;   // bytes
  AString Sender;     // address text
  AString Subject;    // DOS code page

 private:
  std::vector<AString> files_;
  PKAddress to_;
  int kind_ = 0;
  long sendTime_ = 0;
};
