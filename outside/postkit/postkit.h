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

// --- The mail session. Until the transport's session is reachable from here, each of
// these answers the way the library does when the transport cannot be started: no
// session, nothing sent, no files, no server address.

// Opaque window handle (HWND on Windows).
typedef void* PKWindow;

// 0 on failure; flags: 3 + 512 when mail is switched off for the installation.
POSTKIT_API int InitMail(PKWindow window, const char* directory, int flags);
POSTKIT_API void DoneMail();
// 0 when the address book cannot be opened.
POSTKIT_API int OpenAddressBook(const char* path);
POSTKIT_API void CloseAddressBook();
// Fills `out` with the document server's address; a count of 0 means there is none.
POSTKIT_API void GetServerAddress(PKAddress* out);

// An envelope to send, or one received.
class POSTKIT_API PKEnvelope {
 public:
  // `files` holds AString* full paths, the first file first; kind 1 plain mail, 2 an
  // envelope of the document system; subject in the DOS code page, or null.
  PKEnvelope(AVector& files, const PKAddress& to, int kind, const char* subject);
  PKEnvelope();
  ~PKEnvelope();
  PKEnvelope(const PKEnvelope&) = delete;
  PKEnvelope& operator=(const PKEnvelope&) = delete;

  // 1 when the envelope was handed to the transport, 0 when it was not sent.
  int Send();
  // Appends AString* full paths of the received envelope's files (already unpacked);
  // nothing when there is nothing usable.
  void GetFiles(AVector* out) const;
  // Seconds; 0 for an envelope that was not received.
  long GetSendTime() const { return sendTime_; }
  int GetKind() const { return kind_; }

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
