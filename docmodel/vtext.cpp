/*
 * Keeps a block of text on a form with its font and rectangle, stores and reads it, and edits it
 * through numbered properties. Counting lines, fetching one and finding the longest share one walk
 * that ends a line at CR LF, a lone CR or a lone LF. The lower right corner is derived from the
 * measured size and the number of lines, so a new text or font set as a property is followed by
 * CreateNewRect. An empty text counts as one line and is reported once until the object is
 * assigned or read again.
 */
#include "vtext.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "a_file16.h"
#include "dmprops.h"
#include "dmstream.h"
#include "platform.h"
#include "vform.h"
#include "vglobal.h"

namespace {

const char kWarningCaption[] = "\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5";
const char kNewText[] = "\xD2\xE5\xEA\xF1\xF2";  // "Текст"
constexpr uint8_t kStringPrecision = 1;

bool LineEnd(char c) { return c == '\r' || c == '\n'; }

// The start of the line after the one at `line`: past CR LF, a lone CR or a lone LF.
const char* NextLine(const char* line) {
  while (*line && !LineEnd(*line)) ++line;
  // CR LF is one break, while LF CR counts as two.
  if (*line == '\r' && line[1] == '\n') return line + 2;
  return *line ? line + 1 : line;
}

// Copying bytes spares the caller's pointer any alignment.
uint16_t Value16(const void* value) {
  uint16_t v = 0;
  std::memcpy(&v, value, sizeof v);
  return v;
}

}  // namespace

int32_t VTextDecoration::Instances = 0;

VTextDecoration::VTextDecoration() : CachedFont(nullptr), SpareValue(0), Shadow(0) {
  classId = kIdTextDecoration;
  // Gives the font defined values when there are no global settings.
  std::memset(&LogFont, 0, sizeof LogFont);
  if (VGlobal* settings = GETGLOBAL()) LogFont = settings->DefaultLogFont;
  LogFont.lfOutPrecision = kStringPrecision;
  ++Instances;
}

VTextDecoration::VTextDecoration(VRect& rect, char*) : VTextDecoration() {
  Bounds = rect;
  // The text must be set first, because the rectangle rule measures it.
  Text = kNewText;
  ApplyRectangleRule();
}

VTextDecoration::VTextDecoration(const VTextDecoration& other)
    : VDecoration(other),
      Bounds(other.Bounds),
      Text(other.Text),
      CachedFont(other.CachedFont),
      SpareValue(other.SpareValue),
      Shadow(other.Shadow),
      LogFont(other.LogFont) {
  ++Instances;
}

VTextDecoration& VTextDecoration::operator=(const VTextDecoration& other) {
  VDecoration::operator=(other);
  Bounds = other.Bounds;
  Text = other.Text;
  CachedFont = other.CachedFont;
  SpareValue = other.SpareValue;
  Shadow = other.Shadow;
  LogFont = other.LogFont;
  emptyReported_ = false;
  return *this;
}

VTextDecoration::~VTextDecoration() { --Instances; }

// Either side under 7 counts as a click, even 6 by 40. CreateNewRect sets the size in both cases,
// so a dragged rectangle contributes only its normalized corner.
void VTextDecoration::ApplyRectangleRule() {
  const VPoint size = CountMaxSize();
  Bounds.Normalize();
  // A click rather than a drag: the text's own size from the corner.
  if (Bounds.right - Bounds.left < 7 || Bounds.bottom - Bounds.top < 7) {
    Bounds.right = static_cast<int16_t>(Bounds.left + size.x);
    Bounds.bottom = static_cast<int16_t>(Bounds.top + GetLineNum(Text.Val()) * size.y);
  } else {
    VRect same = Bounds;
    SetNewSize(same);
  }
  CreateNewRect();
}

// UnPack reads in this same order. SpareValue and CachedFont are not stored.
void VTextDecoration::Pack(APack* pack) const {
  if (!pack) return;
  VDecoration::Pack(pack);
  Text.Pack(pack);
  Bounds.Pack(pack);
  WriteLogFont(*pack, LogFont);
  dm::Write16(pack, Shadow);
}

void VTextDecoration::UnPack(APack* pack) {
  VDecoration::UnPack(pack);
  AString text;
  VRect bounds;
  VLogFont font;
  int16_t shadow = 0;
  // Everything is read into locals first, so a short record never leaves a mix of old and new
  // values; the object falls back to the defaults instead.
  bool ok = IsValid() && dm::ReadString(pack, text);
  if (ok) {
    bounds.UnPack(pack);
    ok = bounds.IsValid() && ReadLogFont(*pack, font) && dm::Read16(pack, shadow);
  }
  if (ok) {
    Text = text;
    Bounds = bounds;
    LogFont = font;
    LogFont.lfOutPrecision = kStringPrecision;
    Shadow = shadow;
  } else {
    *this = VTextDecoration();
  }
  // The cached font belonged to the description just replaced.
  CachedFont = nullptr;
  emptyReported_ = false;
  SetValid(ok);
}

int VTextDecoration::SetPropeties(TWindow*) { return 0; }
int VTextDecoration::GetKind() { return kDecorText; }
void VTextDecoration::FreeResources() {}
VRect VTextDecoration::GetDecorationRect() { return Bounds; }

void VTextDecoration::CreateNewRect() {
  const VPoint size = CountMaxSize();
  // Three lines of height 16 from top 100 end at 148.
  Bounds.right = static_cast<int16_t>(Bounds.left + size.x);
  Bounds.bottom = static_cast<int16_t>(Bounds.top + GetLineNum(Text.Val()) * size.y);
}

void VTextDecoration::SetNewSize(VRect& r) {
  if (r.Width() == Bounds.Width() && r.Height() == Bounds.Height()) {
    Bounds = r;
    return;
  }
  // Only the corner is taken from r: a 50 by 20 block given (10, 10, 90, 50) becomes (10, 10, 60,
  // 30).
  const int w = Bounds.Width(), h = Bounds.Height();
  Bounds = VRect(r.left, r.top, r.left + w, r.top + h);
}

void VTextDecoration::SetFont(int width, int height) {
  LogFont.lfWidth = width;
  const int lines = GetLineNum(Text.Val());
  // GetLineNum answers at least 1, so the division holds. Height 10 over 4 lines gives 2, raised
  // to 3.
  const int each = height / lines;
  LogFont.lfHeight = each < 3 ? 3 : each;
  CreateNewFont(LogFont);
}

void VTextDecoration::ReportEmpty(int line) {
  // A received form may carry an empty text: one report, not one at each paint.
  if (emptyReported_) return;
  emptyReported_ = true;
  AERROR("TEXT", line, 1);
}

int VTextDecoration::GetLineLen(const char* line) {
  int n = 0;
  while (line && line[n] && !LineEnd(line[n])) ++n;
  return n;
}

int VTextDecoration::GetLineNum(const char* text) {
  if (!text || !*text) {
    ReportEmpty(770);
    return 1;
  }
  int lines = 1;
  for (const char* p = text; *p;) {
    p = NextLine(p);
    // NextLine has moved at least one character, so p[-1] exists. A closing break opens an empty
    // last line: "a", CR LF, "b", CR LF counts 3.
    if (LineEnd(p[-1])) ++lines;
  }
  return lines;
}

const char* VTextDecoration::GetLine(const char* text, int n) {
  if (!text || !*text) {
    ReportEmpty(127);
    return text ? text : "";
  }
  const char* line = text;
  // Lines count from 0, and an n past the end yields the terminator. The result points into the
  // text and runs on to its end, so GetLineLen must bound it.
  for (int i = 0; i < n && *line; ++i) line = NextLine(line);
  return line;
}

const char* VTextDecoration::GetMaxLine(const char* text) {
  const int lines = GetLineNum(text);
  const char* best = GetLine(text, 0);
  int bestLen = GetLineLen(best);
  for (int i = 1; i < lines; ++i) {
    const char* line = GetLine(text, i);
    const int len = GetLineLen(line);
    // Length is in characters, not drawn width, and the first of equal lines wins.
    if (len > bestLen) best = line, bestLen = len;
  }
  return best;
}

VFormInfo* VTextDecoration::CreatePropInfo() {
  VFormInfo* form = dm::LoadPropForm(dm::kTextPropForm);
  // SetFieldValue is handed a writable copy, terminator included, so the text itself stays out of
  // its reach.
  std::vector<char> text(Text.Val(), Text.Val() + Text.Len() + 1);
  form->SetFieldValue("1", text.data());
  dm::PropText(*form, "2", Bounds.left);
  dm::PropText(*form, "3", Bounds.top);
  dm::PropText(*form, "4", Bounds.Width());
  dm::PropText(*form, "5", Bounds.Height());
  dm::PropWord(*form, "8", Shadow);
  dm::PropText(*form, "12", SpareValue);
  return form;
}

int VTextDecoration::SetProp(const char* key, void* value) {
  if (VDecoration::SetProp(key, value)) return 1;
  // A key that is no number becomes 0 and is refused as unknown.
  const int k = key ? std::atoi(key) : 0;
  const bool known = (k >= 1 && k <= 5) || k == 8 || k == 12 || k == 50 || k == 51;
  if (!known) {
    APlatform::Current().ShowMessage("Incorrect field name!", kWarningCaption);
    return 0;
  }
  if (!value) return 0;
  // What value points to depends on the key: terminated text for 1 to 5 and 12, a 16-bit number
  // for 8, kLogFontBytes bytes for 50 and a colour for 51.
  const char* text = static_cast<const char*>(value);
  switch (k) {
    case 1:
      Text = *text ? text : kNewText;
      CreateNewRect();
      break;
    // The right edge stays, so the width changes: from 10 to 60, a left of 20 leaves 40. Setting
    // property 4 afterwards restores the width.
    case 2: Bounds.left = static_cast<int16_t>(std::atoi(text)); break;
    case 3: Bounds.top = static_cast<int16_t>(std::atoi(text)); break;
    case 4: Bounds.right = static_cast<int16_t>(Bounds.left + std::atoi(text)); break;
    case 5: Bounds.bottom = static_cast<int16_t>(Bounds.top + std::atoi(text)); break;
    case 8: Shadow = static_cast<int16_t>(Value16(value)); break;
    case 12: SpareValue = static_cast<int16_t>(std::atoi(text)); break;
    case 50: {
      AMemPack bytes;
      bytes.Write(value, kLogFontBytes);
      bytes.ResetRead();
      ReadLogFont(bytes, LogFont);
      // The font is remade before the rectangle is measured again.
      CreateNewFont(LogFont);
      CreateNewRect();
      break;
    }
    case 51: std::memcpy(&Color, value, sizeof Color); break;
  }
  return 1;
}

int VTextDecoration::GetProp(const char* key, void* out) {
  const int k = key ? std::atoi(key) : 0;
  if (!out) return 0;
  if (k == 51) {
    std::memcpy(out, &Color, sizeof Color);
    return 1;
  }
  // Only 50 and 51 can be read back; for 50, out needs room for kLogFontBytes.
  if (k != 50) return 0;
  AMemPack bytes;
  WriteLogFont(bytes, ActualLogFont());
  std::memcpy(out, bytes.GetData(), kLogFontBytes);
  return 1;
}
