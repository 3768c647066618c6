#pragma once
// The document: its header, its own form with the values and route marks, and its
// history of events.
//
//   history event:   uint32 receive time | uint32 deadline | uint32 event time |
//                    counted string text | addresses actor, next, copies | uint16 kind
//   document stream: int16 tag 0x444F | counted string version | 24-byte identifier |
//                    counted string name | form stream | counted strings creator,
//                    description | uint16 state | vector of events (1001) |
//                    uint32 create time | uint32 modify time | uint32 receive time
//   document file:   one memory-pack record whose data is the document stream
// Times are ATime seconds; addresses and vectors in the forms of postkit.h and a_vector.h.
#include <cstdint>

#include "a_date.h"
#include "a_str.h"
#include "a_uid.h"
#include "a_vector.h"
#include "basrun.h"
#include "dmids.h"
#include "docmodel_api.h"
#include "postkit.h"
#include "vgeom.h"

class Searcher;
class VFormInfo;
class VRoutePoint;

// Kinds of a history event.
enum : uint16_t { kEventSentOn = 0, kEventReached = 1, kEventPassed = 2 };
// Script events that the document runs.
enum : int { kEventBeforeSend = 6, kEventAfterReceive = 8, kEventTimeout = 9 };

class DOCMODEL_API VDocStoryEvent : public AObject {
 public:
  // Kind 0, empty texts and addresses, every time now.
  VDocStoryEvent();
  VDocStoryEvent(const VDocStoryEvent& other);
  VDocStoryEvent& operator=(const VDocStoryEvent& other);
  ~VDocStoryEvent() override;

  void Pack(APack* pack) const override;
  // A short stream leaves what was read and the event not valid.
  void UnPack(APack* pack) override;

  ATime ReceiveTime;
  ATime Deadline;
  ATime EventTime;
  AString Text;
  PKAddress Actor;
  PKAddress NextAddressees;
  PKAddress CopyAddressees;
  uint16_t Kind;

  static int32_t Instances;
};

class DOCMODEL_API VDocInfo : public AObject {
 public:
  // A new document with a new identifier, an empty form and the user as creator.
  VDocInfo();
  // Takes name, creator, description, state and times; a new empty form, no history, no
  // version and an identifier in its initial state.
  VDocInfo(VDocInfo& other);
  VDocInfo& operator=(const VDocInfo&) = delete;
  ~VDocInfo() override;

  void Pack(APack* pack) const override;
  // A wrong tag or version keeps the document as it was; a stream that fails later
  // keeps what was read. Either way a box tells the user and the document is not valid,
  // so that callers can refuse to save or send it.
  void UnPack(APack* pack) override;
  // The text GetFieldByName gives for keyField (256 bytes); 0.
  int CreateKey(AString* key, const char* keyField, const char* param) override;

  // The next counted string at the stream's position.
  static void ReadDocumentName(APack* in, AString& name);
  // Renames the document of a document file in place: 1, or 0 with the file untouched
  // when it cannot be read, unpacked or written.
  static int RenameDoc(const char* path, const char* newName);
  void SetupInfo() {}
  VPoint GetPageSize(int page) const;

  // --- Route state of the form's route points
  void GetFirstRouteOrder(PKAddress& out) const;
  void GetFirstCopyRouteOrder(PKAddress& out) const;
  void RoadMap(AString& text, int mode);
  int KillRouteOrder(PKAddress& address);
  // The previous addressee, for returning the document; unchanged when there is none.
  void GetLastRoutePoint(PKAddress& address) const;
  void GetReceiptors(PKAddress& out) const;
  // All (0), passed (1) or pending (2) route points; 0 for any other value.
  int GetRPCount(int which) const;
  int NeedStoreInArchive() const;
  int IsCreator() const;
  // Copies and history records get an empty list: nobody fills them.
  void CreateOpenElemList();
  // The form's linked-file and picture paths; the list owns nothing.
  void GetLinks(ATVector<AString>* paths) const;
  // Removes the link-folder copies of the form's linked files.
  void PreDelete();

  // --- State changes; the form's state word follows
  AUniqueIdent& StayCopy();
  void StayReceiptor();
  void MakeNewDocument();

  // --- Events and history
  // The form's script for the event, with the grants the form holds; 0 when it refused.
  long PlayEvent(int id, VRTType* result, VRTType* a1, VRTType* a2, VRTType* a3, VRTType* a4);
  int PrepareToSend();
  // Runs event 8 without grants, whatever the form holds: the document arrived by mail.
  int AfterReceive();
  long RunTimeoutProc();
  void AddSelfToHistory();
  // Takes events of kinds 0, 1 and 2; any other stays the caller's.
  void AddEvent(VDocStoryEvent* event);
  void ClearStory();
  // The deadline of the address (the user's own when null); 0 seconds when none.
  ATime CurrentTimeout(PKAddress* address = nullptr);

  // --- Queries
  // The text of a header caption or field for lists, keys and automation, cut to fit
  // `size` bytes and terminated; 1 when the name is known.
  int GetFieldByName(const char* name, char* out, unsigned size);
  // The text of a header or open field for searching, cut to fit `size` bytes.
  void GetFieldContents(const char* name, char* out, unsigned size);
  int SearchString(const char* text, int caseSensitive, int where);
  void ParamSearch(Searcher* searcher);

  AString Version;
  AString Name;
  VFormInfo* Form;  // owned; its Document points back here
  AString Creator;
  AString Description;
  uint16_t State;
  AUniqueIdent Id;
  ATime CreateTime;
  ATime ModifyTime;
  ATime ReceiveTime;
  ATVector<VDocStoryEvent> History;

  static int16_t Instances;

 private:
  VFormInfo* NewForm();
  void SetStateBits(uint16_t set, uint16_t clear);
  VRoutePoint* Point(int i) const;
  int PointCount() const;
  // The address list of the field that the route point names; null when it is missing.
  const PKAddress* Addressee(const VRoutePoint* point) const;
  bool Holds(const VRoutePoint* point, const PKAddress& address) const;
  void TextFor(const char* name, char* out, unsigned size);
};

// Where the document was built: "Document: new".
inline constexpr char kNewDocumentName[] = "Document: new";

// The document captions of GetFieldByName, in code page 1251.
// "Имя документа"
inline constexpr char kCaptionDocName[] = "\xC8\xEC\xFF \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
// "Создатель документа"
inline constexpr char kCaptionDocCreator[] = "\xD1\xEE\xE7\xE4\xE0\xF2\xE5\xEB\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
// "Описание документа"
inline constexpr char kCaptionDocDescription[] = "\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
// "От кого:"
inline constexpr char kCaptionFrom[] = "\xCE\xF2 \xEA\xEE\xE3\xEE:";
// "Кому дальше:"
inline constexpr char kCaptionNextTo[] = "\xCA\xEE\xEC\xF3 \xE4\xE0\xEB\xFC\xF8\xE5:";
// "Статус"
inline constexpr char kCaptionStatus[] = "\xD1\xF2\xE0\xF2\xF3\xF1";
// "Создание документа"
inline constexpr char kCaptionCreated[] = "\xD1\xEE\xE7\xE4\xE0\xED\xE8\xE5 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
// "Поступил"
inline constexpr char kCaptionReceived[] = "\xCF\xEE\xF1\xF2\xF3\xEF\xE8\xEB";
// "Редактировался"
inline constexpr char kCaptionModified[] = "\xD0\xE5\xE4\xE0\xEA\xF2\xE8\xF0\xEE\xE2\xE0\xEB\xF1\xFF";
// "Обработать до"
inline constexpr char kCaptionDeadline[] = "\xCE\xE1\xF0\xE0\xE1\xEE\xF2\xE0\xF2\xFC \xE4\xEE";
inline constexpr char kCaptionUid[] = "UID";
// "Получен"
inline constexpr char kCaptionArrived[] = "\xCF\xEE\xEB\xF3\xF7\xE5\xED";
