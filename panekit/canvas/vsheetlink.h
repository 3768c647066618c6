#pragma once
// The canvas's and the fields' calls on the designer's property sheet, reached through
// panekit's sheet handle: while no sheet is set every call is skipped.
class VFormInfo;
class VFormWindow;

namespace pk {

bool SheetExists();
// Binds the sheet to the canvas and gives it the property form, which it then owns;
// when no sheet takes it the form is deleted.
void SheetSetState(VFormWindow* canvas, VFormInfo* propForm);
// The sheet's field named `id` shows `value`.
void SheetSetPropValue(const char* id, void* value);

}  // namespace pk
