/*
 * Tests linked files one after another before a send and builds the question shown when one does
 * not open. CheckLinkedFiles probes a path with dmsys::TryOpenDenyWrite and hands the error number
 * to LinkTroubleText, which gets its wording from Reason. Answering yes probes the same file
 * again; another answer ends the whole check, and copies appended for earlier files stay in the
 * vector.
 */
#include "vlinkcheck.h"

#include <string>

#include "dmboxes.h"
#include "vglobal.h"

namespace {

// The question's pieces and reasons, code page 1251 with mark-up.
const char kAskHead[] =
    "{b}\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!\r\n\r\n{n}\xCF\xF0\xE8 \xEE\xF2\xEF\xF0\xE0\xE2\xEA\xE5 "
    "\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0 {b}";
const char kAskFile[] =
    " {n}\xF1 \xEF\xF0\xE8\xF1\xEE\xE5\xE4\xE8\xED\xE5\xED\xED\xFB\xEC \xF4\xE0\xE9\xEB\xEE\xEC {b}";
const char kAskTrouble[] = " {n}\xE2\xEE\xE7\xED\xE8\xEA\xEB\xE8 \xEF\xF0\xEE\xE1\xEB\xE5\xEC\xFB - ";
const char kAskTail[] =
    ". \r\n\xCF\xEE\xEF\xFB\xF2\xE0\xF2\xFC\xF1\xFF \xEE\xF2\xEF\xF0\xE0\xE2\xE8\xF2\xFC "
    "\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2 \xE5\xF9\xE5 \xF0\xE0\xE7 ?";
const char kNotFound[] = "\xF4\xE0\xE9\xEB \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED";
const char kBadPath[] = "\xEF\xF3\xF2\xFC \xEA \xF4\xE0\xE9\xEB\xF3 \xED\xE5 \xE2\xE5\xF0\xE5\xED";
const char kInUse[] =
    "\xF4\xE0\xE9\xEB \xEE\xE1\xF0\xE0\xE1\xE0\xF2\xFB\xE2\xE0\xE5\xF2\xF1\xFF \xE4\xF0\xF3\xE3"
    "\xEE\xE9 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xEE\xE9, \xE5\xE3\xEE \xEE\xE1\xF0\xE0\xE1\xEE\xF2"
    "\xEA\xF3 \xED\xE5\xEE\xE1\xF5\xEE\xE4\xE8\xEC\xEE \xE7\xE0\xE2\xE5\xF0\xF8\xE8\xF2\xFC";
const char kNoAccess[] =
    "\xED\xE5\xF2 \xE4\xEE\xF1\xF2\xF3\xEF\xE0 \xEA \xF4\xE0\xE9\xEB\xF3, \xEE\xF8\xE8\xE1\xEA\xE0 ";
const char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5";

// MB_YESNO | MB_ICONQUESTION, and IDYES.
constexpr unsigned kYesNoQuestion = 0x0004 | 0x0020;
constexpr int kAnswerYes = 6;

// Errors 5 and 32 share the "in use" text. Other unlisted numbers are written after kNoAccess,
// which therefore ends in a blank.
std::string Reason(unsigned long error) {
  switch (error) {
    case 2: return kNotFound;
    case 3: return kBadPath;
    case 5:
    case 32: return kInUse;
    default: return kNoAccess + std::to_string(error);
  }
}

}  // namespace

namespace dm {

AString LinkTroubleText(const char* name, const char* path, unsigned long error,
                        const char* tail) {
  std::string text = kAskHead;
  text += name ? name : "";
  text += kAskFile;
  text += path ? path : "";
  // Only a null tail brings in kAskTail; an empty text counts as given and leaves the question
  // without a closing part.
  text += kAskTrouble + Reason(error) + (tail ? tail : kAskTail);
  return AString(text.c_str());
}

bool CheckLinkedFiles(ATVector<AString>& paths, const char* name, AVector& files) {
  for (int i = 0; i < paths.Count(); ++i) {
    const char* path = paths[static_cast<short>(i)].Val();
    // No limit on attempts: the user can close the other program while the box is up, then answer
    // yes.
    for (;;) {
      const unsigned long error = dmsys::TryOpenDenyWrite(path);
      if (!error) break;
      const AString question = LinkTroubleText(name, path, error);
      if (ShowOwnedMarkupBox(GETGLOBALMAINWINDOW(), question.Val(), kAttention, kYesNoQuestion) !=
          kAnswerYes)
        return false;
    }
    auto* copy = new AString(path);
    // On kVectorOk the vector holds the pointer; a refused copy still belongs to this function and
    // is freed here.
    if (files.Add(copy) != kVectorOk) delete copy;
  }
  return true;
}

}  // namespace dm
