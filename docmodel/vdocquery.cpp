// The document's texts for lists, keys, searching and the search object.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dmtext.h"
#include "seeker.h"
#include "vdoc.h"
#include "vform.h"
#include "vroute.h"

namespace {

// "История", "Копия", "Документ", "Да", "Нет", "имя пустое"
const char kHistoryText[] = "\xC8\xF1\xF2\xEE\xF0\xE8\xFF";
const char kCopyText[] = "\xCA\xEE\xEF\xE8\xFF";
const char kDocumentText[] = "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2";
const char kYes[] = "\xC4\xE0";
const char kNo[] = "\xCD\xE5\xF2";
const char kEmptyName[] = "\xE8\xEC\xFF \xEF\xF3\xF1\xF2\xEE\xE5";

constexpr uint16_t kCopyBits = kStateCopy | kStateHistory;
constexpr unsigned kSearchBuffer = 65535;

// "%02d.%02d.%d, %2d:%02d" and its relatives: day, month, year, hour, minute, local.
std::string FormatTime(const TBorlandTime& time, const char* format) {
  const TBorlandDate date(time);
  char text[64];
  std::snprintf(text, sizeof text, format, date.DayOfMonth(), date.Month(), date.Year(),
                time.Hour(), time.Minute());
  return text;
}

PKAddressInfo Entry0(const PKAddress& address) {
  PKAddressInfo info;
  address.GetInfo(&info, 0);
  return info;
}

// "name, address" as the history's sender: the parts that are there, or "имя пустое".
std::string JoinedParts(const PKAddressInfo& info) {
  std::string text = info.Name.Val();
  if (info.Address.Len()) text += (text.empty() ? "" : ", ") + std::string(info.Address.Val());
  return text.empty() ? kEmptyName : text;
}

std::string NameAndAddress(const PKAddressInfo& info, const char* whenEmpty) {
  if (!info.Name.Len() && !info.Address.Len()) return whenEmpty;
  return std::string(info.Name.Val()) + ", " + info.Address.Val();
}

// The copy and history bits cleared in the document and its form while it lives, so
// that copies and history records answer like documents.
class PlainState {
 public:
  explicit PlainState(VDocInfo& document)
      : document_(document),
        state_(document.State),
        formState_(document.Form ? document.Form->State : 0) {
    cleared_ = (state_ | formState_) & kCopyBits;
    if (!cleared_) return;
    document.State &= static_cast<uint16_t>(~kCopyBits);
    if (document.Form) document.Form->State &= static_cast<uint16_t>(~kCopyBits);
  }
  ~PlainState() {
    document_.State = state_;
    if (document_.Form) document_.Form->State = formState_;
  }
  PlainState(const PlainState&) = delete;
  PlainState& operator=(const PlainState&) = delete;
  bool Cleared() const { return cleared_; }
  uint16_t Saved() const { return state_; }

 private:
  VDocInfo& document_;
  uint16_t state_, formState_;
  bool cleared_;
};

bool IsOpen(const VFormInfo& form, const char* name) {
  for (int i = 0; i < form.OpenElems.Count(); ++i) {
    auto* ref = dynamic_cast<VElemReference*>(form.OpenElems[static_cast<short>(i)]);
    if (ref && ref->Name == name) return true;
  }
  return false;
}

// The names of a parameters text: split at ";" and ",", blanks trimmed.
std::vector<std::string> FieldNames(const char* parameters) {
  std::vector<std::string> names;
  std::string text(parameters ? parameters : "");
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find_first_of(";,", at);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(at, end - at);
    const size_t first = name.find_first_not_of(' ');
    name = first == std::string::npos ? "" : name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (!name.empty()) names.push_back(name);
    at = end + 1;
  }
  return names;
}

}  // namespace

void VDocInfo::TextFor(const char* name, char* out, unsigned size) {
  std::string text;
  const std::string caption(name);
  if (caption == kCaptionDocName) {
    text = Name.Val();
  } else if (caption == kCaptionDocCreator) {
    // The address text stands where the book gives no name.
    const PKAddressInfo creator = Entry0(PKAddress(Creator.Val()));
    text = creator.Name.Len() ? creator.Name.Val() : creator.Address.Val();
  } else if (caption == kCaptionDocDescription) {
    text = Description.Val();
  } else if (caption == kCaptionFrom) {
    const int n = History.Count();
    if (n == 0) {
      text = "-";
    } else if (History[static_cast<short>(n - 1)].Actor.Contains(nullptr)) {
      if (n > 1) text = JoinedParts(Entry0(History[static_cast<short>(n - 2)].Actor));
    } else {
      text = NameAndAddress(Entry0(History[static_cast<short>(n - 1)].Actor), kEmptyName);
    }
  } else if (caption == kCaptionNextTo) {
    PKAddress next;
    GetFirstRouteOrder(next);
    text = NameAndAddress(Entry0(next), "-");
  } else if (caption == kCaptionCreated) {
    text = FormatTime(CreateTime, "%02d.%02d.%d, %2d:%02d");
  } else if (caption == kCaptionReceived) {
    text = FormatTime(ReceiveTime, "%02d/%02d/%d, %2d:%02d");
  } else if (caption == kCaptionModified) {
    text = FormatTime(ModifyTime, "%02u/%02u/%u, %2u:%02u");
  } else if (caption == kCaptionDeadline) {
    const ATime deadline = CurrentTimeout();
    if (deadline.Seconds()) text = FormatTime(deadline, "%02d/%02d/%d, %2d:%02d");
  } else if (caption == kCaptionUid) {
    AString id;
    Id.toString(id);
    text = id.Val();
  } else if (caption == kCaptionArrived) {
    const int n = History.Count();
    const int kind = n ? History[static_cast<short>(n - 1)].Kind : int(kEventReached);
    text = kind == kEventReached || kind == kEventPassed ? kYes : kNo;
  }
  dm::CopyCut(out, size, text.c_str());
}

int VDocInfo::GetFieldByName(const char* name, char* out, unsigned size) {
  if (!name) {
    dm::CopyCut(out, size, "-");
    return 0;
  }
  PlainState plain(*this);
  if (Form && Form->GetFieldByName(name, out, size)) return 1;
  static const char* const kCaptions[] = {
      kCaptionDocName, kCaptionDocCreator, kCaptionDocDescription, kCaptionFrom,
      kCaptionNextTo, kCaptionCreated, kCaptionReceived, kCaptionModified,
      kCaptionDeadline, kCaptionUid, kCaptionArrived};
  if (std::strcmp(name, kCaptionStatus) == 0) {
    const uint16_t saved = plain.Saved();
    dm::CopyCut(out, size, saved & kStateHistory ? kHistoryText : saved & kStateCopy ? kCopyText
                                                                               : kDocumentText);
    return 1;
  }
  for (const char* caption : kCaptions) {
    if (std::strcmp(name, caption) != 0) continue;
    TextFor(name, out, size);
    return 1;
  }
  VDocElemInfo* field = Form ? Form->FindElem(name, 0) : nullptr;
  if (!field) {
    dm::CopyCut(out, size, "-");
    return 0;
  }
  if (field->Flags & kElemVisible) {
    dm::CopyCut(out, size, "");
    if (out && size) field->GetStringValue(out, size);
  } else {
    dm::CopyCut(out, size, "#");
  }
  return 1;
}

int VDocInfo::CreateKey(AString* key, const char* keyField, const char*) {
  char text[256];
  GetFieldByName(keyField, text, sizeof text);
  if (key) *key = text;
  return 0;
}

void VDocInfo::GetFieldContents(const char* name, char* out, unsigned size) {
  dm::CopyCut(out, size, "");
  if (!name || !out || !size) return;
  const std::string caption(name);
  if (caption == kCaptionDocName) {
    dm::CopyCut(out, size, Name.Val());
  } else if (caption == kCaptionDocCreator) {
    dm::CopyCut(out, size, Creator.Val());
  } else if (caption == kCaptionDocDescription) {
    dm::CopyCut(out, size, Description.Val());
  } else if (caption == kCaptionStatus) {
    dm::CopyCut(out, size, State & kStateCopy ? kCopyText : State & kStateHistory ? kHistoryText
                                                                           : kDocumentText);
  } else if (Form && IsOpen(*Form, name)) {
    if (VDocElemInfo* field = Form->FindElem(name, 0)) field->GetContentsAsString(out, size);
  }
}

int VDocInfo::SearchString(const char* text, int caseSensitive, int where) {
  if (!text || !Form) return 0;
  if (where == 1) {
    AString wanted(text);
    if (!caseSensitive) wanted.Upper();
    const AString* texts[] = {&Form->Name, &Form->Description, &Name, &Description};
    for (const AString* one : texts) {
      AString seen(*one);
      if (!caseSensitive) seen.Upper();
      if (seen.Contains(wanted)) return 1;
    }
    return 0;
  }
  for (int p = 0; p < Form->PageCount(); ++p) {
    VFormPage* page = Form->Page(p);
    for (int i = 0; i < page->ElemCount(); ++i)
      if (page->Elem(i)->SearchString(text, caseSensitive)) return 1;
  }
  return 0;
}

void VDocInfo::ParamSearch(Searcher* searcher) {
  if (!searcher) return;
  PlainState plain(*this);
  if (plain.Cleared()) CreateOpenElemList();
  std::unique_ptr<char[]> buffer(new char[kSearchBuffer]);
  const std::vector<std::string> names = FieldNames(searcher->Parameters());
  const int flags = searcher->Flags();
  if (flags & (Searcher::kFields | Searcher::kHeader)) {
    const AString* header[] = {&Name, &Creator, &Description};
    for (const AString* text : header)
      if (searcher->Continue()) searcher->AppendString(text->Val());
  }
  if (!(flags & Searcher::kFields) || !Form) return;
  std::vector<std::string> fields = names;
  if (fields.empty()) {
    for (int i = 0; i < Form->OpenElems.Count(); ++i)
      if (auto* ref = dynamic_cast<VElemReference*>(Form->OpenElems[static_cast<short>(i)]))
        fields.push_back(ref->Name.Val());
  }
  for (const std::string& field : fields) {
    if (!searcher->Continue()) break;
    GetFieldContents(field.c_str(), buffer.get(), kSearchBuffer);
    searcher->AppendString(buffer.get());
  }
}
