// An address book of 10,000 individuals, 500 groups and 30,000 memberships loaded
// and written by the dictionary, beside a plain read and write of the same files.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "q7adrdict.h"

namespace {

// Individuals take ids 1 to 10000 and groups 10001 to 10500, so the two ranges never meet.
// TreeAsGiven checks a loaded book against these same values.
constexpr uint32_t kIndividuals = 10000, kGroups = 500, kMemberships = 30000;
const char kDir[] = "q7ml_bench_book";

// Low byte first on any host: 10500 (0x2904) goes out as 04 29 00 00.
void Le32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}

// A record is 74 bytes: each text has a fixed width, given by the byte before it (0x31 is 49), and
// resize pads a short text or cuts a long one.
std::string Record(uint8_t type, uint32_t id, const std::string& description,
                   const std::string& name, const std::string& node) {
  std::string out(1, '\x31');
  std::string d = description;
  d.resize(49, '\0');
  out += d;
  out += static_cast<char>(type);
  Le32(out, id);
  out += std::string(7, '\0');
  std::string n = name;
  n.resize(7, ' ');
  out += '\x07' + n;
  std::string h = node;
  h.resize(3, ' ');
  out += '\x03' + h;
  return out;
}

// Group g (from 1) belongs to group (g - 1) / 2, so the groups form a tree under
// group 0; the remaining memberships spread the individuals over the groups.
std::string BookFile() {
  std::string out = "Q7 ADRBOOK 1993";
  out.resize(69, ' ');
  for (size_t i = 32; i < 69; ++i) out[i] = '\0';
  Le32(out, kIndividuals + kGroups);
  Le32(out, kMemberships);
  Le32(out, kIndividuals + kGroups);
  out.resize(128, '\0');
  for (uint32_t g = 0; g < kGroups; ++g)
    out += Record(1, kIndividuals + 1 + g, "Group " + std::to_string(g), "", "");
  for (uint32_t i = 0; i < kIndividuals; ++i)
    out += Record(0, 1 + i, "Person " + std::to_string(i), "U" + std::to_string(i), "MSK");
  // With one parent per group, each membership gives one tree node; a second parent would repeat a
  // whole subtree and upset the count in TreeAsGiven.
  for (uint32_t g = 1; g < kGroups; ++g) {
    Le32(out, kIndividuals + 1 + (g - 1) / 2);
    Le32(out, kIndividuals + 1 + g);
  }
  // The 499 group links come off the total, leaving 29,501. 7919 shares no factor with 10,000, so
  // 10,000 steps in a row reach every individual once: k = 1 puts id 7920 into group 10002.
  for (uint32_t k = 0; k < kMemberships - (kGroups - 1); ++k) {
    Le32(out, kIndividuals + 1 + k % kGroups);
    Le32(out, 1 + (k * 7919) % kIndividuals);
  }
  return out;
}

std::string Path(const char* name) { return std::string(kDir) + "/" + name; }

void Setup() {
  // The library may call a benchmark several times to settle its iteration count; the flag keeps
  // the book from being rebuilt.
  static bool done = false;
  if (done) return;
  done = true;
  std::filesystem::remove_all(kDir);
  std::filesystem::create_directory(kDir);
  std::string bytes = BookFile();
  std::FILE* file = std::fopen(Path("q7mail.dic").c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// The tree the reading gives: group 0's node under the root, then every individual.
bool TreeAsGiven(TAdrDictionary& book) {
  // That is 10,001 entries directly under the root and 40,001 with the nested ones.
  return book.individualCount == kIndividuals && book.groupCount == kGroups &&
         book.root->count == static_cast<int>(1 + kIndividuals) &&
         TEList::CountNested(book.root, false) ==
             static_cast<int>(1 + kIndividuals + kMemberships);
}

void BookLoad(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    // The time covers the book's destruction and the tree check too.
    TAdrDictionary book(kDir);
    if (!TreeAsGiven(book)) state.SkipWithError("the tree is not the one given");
  }
}

void BookWrite(benchmark::State& state) {
  Setup();
  // Loading here and rereading after the loop leave only Write in the timing.
  TAdrDictionary book(kDir);
  for (auto _ : state)
    if (!book.Write("q7mail")) state.SkipWithError("write failed");
  TAdrDictionary again(kDir);
  if (!TreeAsGiven(again)) state.SkipWithError("the written book reads differently");
}

void PlainRead(benchmark::State& state) {
  Setup();
  // 8 MiB exceeds the 1,017,128 bytes that BookFile makes, so a single fread takes them all.
  std::vector<char> bytes(8 << 20);
  for (auto _ : state) {
    std::FILE* file = std::fopen(Path("q7mail.dic").c_str(), "rb");
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(got);
  }
}

void PlainWrite(benchmark::State& state) {
  Setup();
  std::string bytes = BookFile();
  for (auto _ : state) {
    std::FILE* file = std::fopen(Path("plain.dic").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BookLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BookWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
