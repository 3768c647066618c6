// The directory functions of scripts over the public directory storage named by the
// settings record (VGlobal::KevStoragePath). The tables are read once and again only
// after scriptkit reports an update (NotifyKevUpdated) or the path changes.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "basrun.h"
#include "kev.h"
#include "kevchoice.h"
#include "scriptkit.h"
#include "vglobal.h"

namespace {

struct Loaded {
  long generation = -1;
  std::string path;
  int result = kKevOk;
  VKev kev;
};

Loaded& Cache() {
  static Loaded loaded;
  return loaded;
}

std::string Arg(VBasic* basic, int index) {
  VRTType* v = basic->GetArg(index);
  return v ? v->GetString() : "";
}

// "Справочник не найден: "
const char kNoTable[] = "\xD1\xEF\xF0\xE0\xE2\xEE\xF7\xED\xE8\xEA \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED: ";
// "Поле справочника не найдено: "
const char kNoField[] =
    "\xCF\xEE\xEB\xE5 \xF1\xEF\xF0\xE0\xE2\xEE\xF7\xED\xE8\xEA\xE0 \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED\xEE: ";
// "Информационные справочники не читаются"
const char kUnreadable[] =
    "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xEE\xED\xED\xFB\xE5 \xF1\xEF\xF0\xE0\xE2\xEE\xF7\xED\xE8\xEA\xE8 "
    "\xED\xE5 \xF7\xE8\xF2\xE0\xFE\xF2\xF1\xFF";

// The table named by the first argument; null after a run error.
const VKevTable* TableOf(VBasic* basic) {
  Loaded& c = Cache();
  VGlobal* global = GETGLOBAL();
  std::string path = global && global->KevStoragePath.Val() ? global->KevStoragePath.Val() : "";
  if (c.generation != GetKevGeneration() || c.path != path) {
    c.result = path.empty() ? kKevBadStorage : LoadKevStorage(path.c_str(), c.kev);
    c.generation = GetKevGeneration();
    c.path = path;
  }
  if (c.result) {
    basic->SetRunError(kUnreadable);
    return nullptr;
  }
  std::string name = Arg(basic, 0);
  const VKevTable* table = c.kev.Find(name.c_str());
  if (!table) basic->SetRunError((kNoTable + name).c_str());
  return table;
}

// A field given by name or by number from 1; -1 after a run error.
int FieldOf(VBasic* basic, const VKevTable& table, int index) {
  VRTType* v = basic->GetArg(index);
  int field = -1;
  if (v && v->IsNumber()) field = static_cast<int>(v->num) - 1;
  else if (v) field = table.Descriptor.FieldIndex(v->GetString());
  if (field < 0 || static_cast<size_t>(field) >= table.Descriptor.Fields.size()) {
    basic->SetRunError((kNoField + Arg(basic, index)).c_str());
    return -1;
  }
  return field;
}

// GetISField(table, field, row): the text, empty where the row has none.
int GetISField(VBasic* basic, VRTType& result) {
  const VKevTable* table = TableOf(basic);
  int field = table ? FieldOf(basic, *table, 1) : -1;
  if (field < 0) return 0;
  VRTType* row = basic->GetArg(2);
  long number = row && row->IsNumber() ? static_cast<long>(row->num) : std::atol(Arg(basic, 2).c_str());
  result.SetString(table->Text(number, field).c_str());
  return 1;
}

// OpenISL(table): the row the user chooses (from 1), 0 on Cancel.
int OpenISL(VBasic* basic, VRTType& result) {
  const VKevTable* table = TableOf(basic);
  if (!table) return 0;
  std::vector<std::string> lines;
  for (const VKevRecord& r : table->Rows) {
    std::string line;
    for (size_t i = 0; i < r.Texts.size(); ++i) line += (i ? "\t" : "") + r.Texts[i];
    lines.push_back(line);
  }
  result.SetNumber(ChooseLine(table->Descriptor.Name, lines) + 1);
  return 1;
}

// OpenISC(table, field): the value of the field the user chooses, empty on Cancel.
int OpenISC(VBasic* basic, VRTType& result) {
  const VKevTable* table = TableOf(basic);
  int field = table ? FieldOf(basic, *table, 1) : -1;
  if (field < 0) return 0;
  std::vector<std::string> values;
  std::set<std::string> seen;
  for (long row = 1; row <= static_cast<long>(table->Rows.size()); ++row) {
    std::string value = table->Text(row, field);
    if (seen.insert(value).second) values.push_back(value);
  }
  int chosen = ChooseLine(table->Descriptor.Name + " - " + table->Descriptor.Fields[field], values);
  result.SetString(chosen < 0 ? "" : values[chosen].c_str());
  return 1;
}

// The functions join the scripts' vocabulary while this library is loaded.
struct Vocabulary {
  Vocabulary() {
    VBasic::RegisterFunction("GetISField", GetISField);
    VBasic::RegisterFunction("OpenISL", OpenISL);
    VBasic::RegisterFunction("OpenISC", OpenISC);
  }
  ~Vocabulary() {
    for (const char* name : {"GetISField", "OpenISL", "OpenISC"}) VBasic::UnregisterFunction(name);
  }
} vocabulary;

}  // namespace
