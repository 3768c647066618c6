#include "storecheck.h"

#include <cstdio>
#include <memory>
#include <unordered_set>

#include "DWH/dwh_format.h"
#include "platform.h"

namespace {

// Texts of the report, code page 1251.
// "Проверка хранилищ:"
constexpr char kStart[] = "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9:\r\n";
// "Обнаружено поврежденное хранилище. Поехали дальше ..."
constexpr char kDamaged[] =
    "\xCE\xE1\xED\xE0\xF0\xF3\xE6\xE5\xED\xEE \xEF\xEE\xE2\xF0\xE5\xE6\xE4\xE5\xED\xED\xEE\xE5 "
    "\xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9\xE5. \xCF\xEE\xE5\xF5\xE0\xEB\xE8 \xE4\xE0\xEB\xFC\xF8\xE5 "
    "...\r\n";
// "Проверено хранилищ: "
constexpr char kWalked[] = "\xCF\xF0\xEE\xE2\xE5\xF0\xE5\xED\xEE \xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9: ";
// "Потеряно обьектов: "
constexpr char kLost[] = "\xCF\xEE\xF2\xE5\xF0\xFF\xED\xEE \xEE\xE1\xFC\xE5\xEA\xF2\xEE\xE2: ";
// "Файл хранилища не открыт, код ошибки "
constexpr char kNotOpened[] =
    "\xD4\xE0\xE9\xEB \xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9\xE0 \xED\xE5 \xEE\xF2\xEA\xF0\xFB\xF2, "
    "\xEA\xEE\xE4 \xEE\xF8\xE8\xE1\xEA\xE8 ";
// "Файл хранилища не записан, код ошибки "
constexpr char kNotWritten[] =
    "\xD4\xE0\xE9\xEB \xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9\xE0 \xED\xE5 \xE7\xE0\xEF\xE8\xF1\xE0\xED, "
    "\xEA\xEE\xE4 \xEE\xF8\xE8\xE1\xEA\xE8 ";
// "Проверка завершена. Можно работать дальше!"
constexpr char kDone[] =
    " \r\n\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xE7\xE0\xE2\xE5\xF0\xF8\xE5\xED\xE0. \xCC\xEE\xE6\xED\xEE "
    "\xF0\xE0\xE1\xEE\xF2\xE0\xF2\xFC \xE4\xE0\xEB\xFC\xF8\xE5!";
// "Проверка не выполнена."
constexpr char kNotDone[] =
    " \r\n\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xED\xE5 \xE2\xFB\xEF\xEE\xEB\xED\xE5\xED\xE0.";
// "Проверка завершена, но хранилище записано не полностью."
constexpr char kPartlyWritten[] =
    " \r\n\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xE7\xE0\xE2\xE5\xF0\xF8\xE5\xED\xE0, \xED\xEE "
    "\xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9\xE5 \xE7\xE0\xEF\xE8\xF1\xE0\xED\xEE \xED\xE5 "
    "\xEF\xEE\xEB\xED\xEE\xF1\xF2\xFC\xFE.";

void Note(int* first, int code) {
  if (code && !*first) *first = code;
}

// Sets the storage's recorded count to the number of objects in its chain; answers the
// shortfall. The store's walks stop at the recorded count, the very figure under check,
// so the bound is lifted to what the file can hold and a block met twice ends the walk.
uint32_t Recount(ADWH* dwh, ADataStorage* storage, int* writeCode) {
  const uint32_t recorded = storage->Count;
  storage->Count = dwh->MostBlocks();
  std::unordered_set<long> objects;
  for (AStorageIterator it(storage); it; it.Next())
    if (!objects.insert(it.Current()).second) break;
  const auto found = static_cast<uint32_t>(objects.size());
  storage->Count = found;
  // Storages past a damaged one are out of the file's own reach at closing: each
  // corrected record is written at once.
  if (found != recorded) Note(writeCode, storage->Update());
  return recorded > found ? recorded - found : 0;
}

}  // namespace

StorageCheck CheckStorages(ADWH* store, AString* report) {
  StorageCheck check;
  if (!store) {
    check.openCode = dwh::kNotValid;
  } else {
    const bool wasOpen = store->IsOpen();
    check.openCode = store->Open("");
    if (!check.Walked() && !wasOpen && store->IsOpen()) {
      // An opening that failed past the header leaves the file open: it is closed
      // without a write, and the object keeps the validity the opening gave it.
      const int valid = store->AObject::IsValid();
      store->MakeValid(0);
      store->Close();
      store->MakeValid(valid);
    }
  }
  if (!check.Walked()) {
    *report += kNotOpened;
    *report += check.openCode;
    *report += "\r\n\r\n";
    return check;
  }

  // After 51 the header is sound and the storage chain can still be walked.
  store->MakeValid(1);
  const uint32_t most = store->MostBlocks();
  uint64_t lost = 0;
  std::unordered_set<uint32_t> seen;
  uint32_t id = store->FirstStorage;
  while (id && id != store->TrashId && check.walked < most && seen.insert(id).second) {
    ++check.walked;
    if (ADataStorage* storage = store->GetStorage(static_cast<long>(id))) {
      lost += Recount(store, storage, &check.writeCode);
      id = storage->NextStorage;
      continue;
    }
    ++check.damaged;
    *report += kDamaged;
    // The descriptors of storage records chain them as their records do: the walk goes
    // on past a record that cannot be loaded, but never into a chain of objects.
    std::unique_ptr<ABlockDescriptor> block(store->GetBlockDescriptor(static_cast<long>(id)));
    id = block && block->Owner == dwh::kNoOwner ? block->Next : 0;
  }
  check.lost = lost > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(lost);
  Note(&check.writeCode, store->Close());

  *report += kWalked;
  *report += static_cast<long>(check.walked);
  *report += "\r\n";
  if (check.writeCode) {
    *report += kNotWritten;
    *report += check.writeCode;
    *report += "\r\n";
  }
  return check;
}

void AppendReportStart(AString* report) { *report += kStart; }

void AppendLost(AString* report, const StorageCheck& check) {
  if (!check.Walked()) return;  // the code that stopped the check stands in its place
  *report += kLost;
  *report += static_cast<long>(check.lost);
  *report += "\r\n\r\n";
}

void AppendClosingWord(AString* report, const StorageCheck& check) {
  *report += check.Sound() ? kDone : check.Walked() ? kPartlyWritten : kNotDone;
}

std::string LogLine(unsigned hour, unsigned minute, const char* report) {
  const char* text = report ? report : "";
  const int length = std::snprintf(nullptr, 0, "%02u:%02u - %s", hour, minute, text);
  if (length < 0) return {};
  std::string line(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(line.data(), line.size(), "%02u:%02u - %s", hour, minute, text);
  line.resize(static_cast<size_t>(length));
  return line;
}

bool AppendLogLine(const char* path, const std::string& line) {
  APlatform& platform = APlatform::Current();
  // Only a missing file is made; one that exists but cannot be opened is left as it is.
  const bool exists = platform.FileExists(path);
  APlatform::FileHandle file =
      platform.FileOpen(path, exists ? APlatform::kFileReadWrite : APlatform::kFileCreate);
  if (file == APlatform::kNoFile) return false;
  const auto length = static_cast<long>(line.size());
  bool ok = platform.FileSeek(file, 0, 2) >= 0 &&
            (length == 0 || platform.FileWrite(file, line.data(), length) == length);
  if (!platform.FileClose(file)) ok = false;
  return ok;
}
