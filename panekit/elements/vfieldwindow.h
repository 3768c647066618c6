#pragma once
// What the choice, list, check-box and button fields share around their controls: the
// events their messages fire, the designer's paint, the window made again from the
// info, the report of a changed value and the items cut from a property text.
#include <functional>
#include <memory>

#include "owl.h"

class VDocElem;
class VFormWindow;

namespace pk {

// Goes false with the field object: a script may end the field's window and the object
// (a page change, for instance), so what follows a script run asks it first.
class VFieldLife {
 public:
  VFieldLife() : alive_(std::make_shared<bool>(true)) {}
  ~VFieldLife() { *alive_ = false; }
  VFieldLife(const VFieldLife&) = delete;
  VFieldLife& operator=(const VFieldLife&) = delete;
  std::shared_ptr<const bool> Watch() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

// The canvas a field window sits on; null when its parent is none.
VFormWindow* CanvasOf(TWindow& window);
// A key event with the key, its repeat count and the flags word; 0 swallows the key.
long FireKey(VDocElem& field, int event, uint key, uint repeat, uint flags);
// Key down: a key the script lets pass goes to the canvas's key processor and, when that
// does not take it, to the control. Answers the script's answer, 0 when the field went.
long KeyDown(VDocElem& field, TWindow& window, const VFieldLife& life, uint key, uint repeat, uint flags);
// The event with no arguments, then the control's default handling while the field lives.
void FireThenDefault(VDocElem& field, TWindow& window, const VFieldLife& life, int event);
// The key event, then the control's default handling when the script lets the key pass.
void KeyThenDefault(VDocElem& field, TWindow& window, const VFieldLife& life, int event, uint key,
                    uint repeat, uint flags);
// The created event's two runs (the control's creation messages never reach the object).
void FireCreated(VDocElem& field, const VFieldLife& life);
// The control's own paint; in the designer it paints as enabled.
void PaintAsEnabled(VDocElem& field, TWindow& window);
// The field's timer stops once its window has gone.
void EndWindow(VDocElem& field, TWindow& window);
// Style, control id (when asked) and rectangle of the info into the window's attributes.
void TakeAttributes(VDocElem& field, TWindow& window, bool id);
// The info's font and background colour; with `position` the window moves to the
// info's place and size and is shown.
void ApplyLook(VDocElem& field, TWindow& window, int position);
// After the control's set-up: hidden and disabled as the info's flags say.
void ApplyFlags(VDocElem& field, TWindow& window);
// The window destroyed and made again from the info; disabled in the designer.
void RecreateWindow(VDocElem& field, TWindow& window, const std::function<void()>& setupFromInfo);
// Outside the designer: the user joins the filled-by list, event 0x16 fires and the
// canvas learns the field's new value (while the field lives).
void ReportChange(VDocElem& field, const VFieldLife& life, void* value);
// The pieces of the text between CR and LF characters, empty ones skipped, as many as
// a stored list keeps; `add` answers false when the control takes no more.
void CutItems(const char* text, const std::function<bool(const char*)>& add);

}  // namespace pk
