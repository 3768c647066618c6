// The shared event and window handling of the fields over the system's controls.
#include "vfieldwindow.h"

#include <string>

#include "a_vector.h"
#include "postkit.h"
#include "scriptkit.h"
#include "vdocelem.h"
#include "vformwindow.h"

namespace pk {

VFormWindow* CanvasOf(TWindow& window) { return dynamic_cast<VFormWindow*>(window.GetParentO()); }

// The three arguments live on this stack frame, so they hold only for the length of the event
// call.
long FireKey(VDocElem& field, int event, uint key, uint repeat, uint flags) {
  VRTType code{double(key)}, count{double(repeat)}, bits{double(flags)};
  return field.PlayEvent(event, &code, &count, &bits);
}

long KeyDown(VDocElem& field, TWindow& window, const VFieldLife& life, uint key, uint repeat, uint flags) {
  // The watch has its own share of the flag, so it can still be read once the field, and the
  // `life` inside it, are gone.
  const auto alive = life.Watch();
  const long answer = FireKey(field, 0x34, key, repeat, flags);
  if (!answer || !*alive) return 0;
  VFormWindow* canvas = CanvasOf(window);
  const bool taken = canvas && canvas->KeyProcessor(key, repeat, flags, &field);
  // The key processor may end the field too, so the flag is asked again before `window` is
  // touched; `taken` is a local and stays readable.
  if (!*alive) return 0;
  if (!taken) window.DefaultProcessing();
  return answer;
}

void FireThenDefault(VDocElem& field, TWindow& window, const VFieldLife& life, int event) {
  const auto alive = life.Watch();
  field.PlayEvent(event);
  if (*alive) window.DefaultProcessing();
}

void KeyThenDefault(VDocElem& field, TWindow& window, const VFieldLife& life, int event, uint key,
                    uint repeat, uint flags) {
  const auto alive = life.Watch();
  if (FireKey(field, event, key, repeat, flags) && *alive) window.DefaultProcessing();
}

// The second run is skipped when the first one ended the field.
void FireCreated(VDocElem& field, const VFieldLife& life) {
  const auto alive = life.Watch();
  field.PlayEvent(0x30);
  if (*alive) field.PlayEvent(0x30);
}

void PaintAsEnabled(VDocElem& field, TWindow& window) {
  if (!field.GetParentDesignMode()) {
    window.DefaultProcessing();
    return;
  }
  // The disabled bit is off only while the control paints. Afterwards the style is written from
  // the info, not from what the window had before.
  window.SetStyle(window.GetStyle() & ~WS_DISABLED);
  window.DefaultProcessing();
  window.SetStyle(field.Info->Attr.Style);
}

void EndWindow(VDocElem& field, TWindow& window) {
  window.DefaultProcessing();
  if (field.TimerFlag) field.StopTimer();
}

// OWL creates the window from these attributes, so a call here does not move or restyle a window
// that already exists; it belongs before Create.
void TakeAttributes(VDocElem& field, TWindow& window, bool id) {
  const VElemAttr& a = field.Info->Attr;
  window.Attr.Style = a.Style;
  if (id) window.Attr.Id = a.Id;
  window.Attr.X = a.X, window.Attr.Y = a.Y, window.Attr.W = a.W, window.Attr.H = a.H;
}

void ApplyLook(VDocElem& field, TWindow& window, int position) {
  VDocElemInfo* info = field.Info;
  if (!window.HWindow) return;
  if (TFont* font = info->GetFont()) window.SetWindowFont(*font, true);
  window.SetBkgndColor(TColor(info->BkColor));
  if (position)
    window.SetWindowPos(nullptr, info->Attr.X, info->Attr.Y, info->Attr.W, info->Attr.H,
                        SWP_SHOWWINDOW | SWP_NOZORDER);
}

// This only hides and disables. A field flagged visible and enabled keeps the state its window was
// made with.
void ApplyFlags(VDocElem& field, TWindow& window) {
  if (!window.HWindow) return;
  if (!(field.Info->Flags & kElemVisible)) window.ShowWindow(SW_HIDE);
  if (field.Info->Flags & kElemDisabled) window.EnableWindow(false);
}

void RecreateWindow(VDocElem& field, TWindow& window, const std::function<void()>& setupFromInfo) {
  // A reference, so the info itself is changed: its disabled bit follows the flag before
  // setupFromInfo reads the style. The set-up must run between Destroy and Create, or the new
  // window would be made from the old attributes.
  uint32_t& style = field.Info->Attr.Style;
  style = field.Info->Flags & kElemDisabled ? style | kStyleDisabled : style & ~kStyleDisabled;
  window.Destroy();
  setupFromInfo();
  window.Create();
  if (field.GetParentDesignMode()) field.SetEnableState(0);
}

void ReportChange(VDocElem& field, const VFieldLife& life, void* value) {
  // The user is added once, however often the value changes, and before the event, so a script run
  // by it already finds the entry.
  if (OwnAddress && !field.Info->FilledBy.Contains(OwnAddress)) field.Info->FilledBy.Add(*OwnAddress);
  const auto alive = life.Watch();
  field.PlayEvent(0x16);
  if (!*alive) return;
  TWindow* window = field.GetWindowPtr();
  if (VFormWindow* canvas = window ? CanvasOf(*window) : nullptr)
    canvas->ElemChangeValue(field.Info->Name.Val(), value);
}

void CutItems(const char* text, const std::function<bool(const char*)>& add) {
  if (!text) return;
  // The copy lets `add` change or free what `text` points at. For "A", CR, LF, CR, LF, "B" the
  // calls are A and B: the gaps between the separators have no length and are skipped.
  const std::string all(text);
  int count = 0;
  // Only accepted pieces count toward the limit, so blank lines use up none of it.
  for (size_t start = 0; start < all.size() && count < kVectorMaxPacked;) {
    const size_t end = all.find_first_of("\r\n", start);
    const size_t stop = end == std::string::npos ? all.size() : end;
    if (stop > start) {
      if (!add(all.substr(start, stop - start).c_str())) return;
      ++count;
    }
    // After the last piece this goes one past the end of the text, which ends the loop.
    start = stop + 1;
  }
}

}  // namespace pk
