#pragma once
// The system's property-sheet forms, built from the field kinds: each shown property
// key gets one field named by the key, an edit field for a text, a check box or a
// choice list for a 16-bit value; the colours, fonts, files and address lists that
// dialogs choose come from buttons named "btn" and their action code.
class VFormInfo;

// System form `number` as this tool makes it (0 the form, 1 to 8 the field kinds, 10
// frame, 11 line, 12 text, 13 picture); null for the numbers it does not make. The
// caller owns the form.
VFormInfo* BuildPropForm(int number);
// Writes "#<n>.frm", a memory-pack record of the form stream, for every form the tool
// makes into `folder` (which ends with a separator); the number of files that could not
// be written whole.
int WritePropForms(const char* folder);
