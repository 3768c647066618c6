#pragma once
// The form library "TEMPLATE.DWH": a received form replaces the stored forms of its name.
class VFormInfo;

inline constexpr char kFormLibraryName[] = "TEMPLATE.DWH";
inline constexpr char kFormStorageName[] = "Main";

// Stores the form in the storage of that name (the file and storage are made when
// missing), then deletes the older forms of its name: 1 when stored. The form is stored
// with its own script grants in the object's user flags (none for a received form). An
// object of the storage that cannot be loaded stops the store before anything is changed
// (0, with an internal logic warning). The file is always closed.
int StoreReceivedForm(VFormInfo* form, const char* path, const char* storageName);
