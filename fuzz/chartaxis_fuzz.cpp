// Bytes as a history as the charts see it: the steps' times, the last name's width and the
// window's size. The axis, ticks, grid and rows must stay finite and their loops bounded.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chartaxis.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  // Reads little-endian and stops at the end of the input, leaving the missing high bytes zero:
  // with only 0x34 left, Next(2) gives 0x0034.
  uint32_t Next(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes && size; ++i, ++data, --size) v |= uint32_t(*data) << (8 * i);
    return v;
  }
};

// Aborts by itself instead of using assert, so the checks also hold in builds with NDEBUG.
void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  // The cast through int16_t lets sizes go negative: bytes FF FF give -1, not 65535.
  int nameWidth = int(int16_t(in.Next(2)));
  int clientWidth = int(int16_t(in.Next(2)));
  int clientHeight = int(int16_t(in.Next(2)));
  int copies = int(int16_t(in.Next(2)));
  std::vector<chart::StepTimes> steps;
  // Each step takes 12 bytes, read in order by the braced list; 32 bytes of input leave 24 after
  // the four sizes, so two steps. The cap bounds the loops below.
  while (in.size >= 12 && steps.size() < 2000)
    steps.push_back({in.Next(4), in.Next(4), in.Next(4)});
  int n = int(steps.size());
  // Changes the steps in place, so it must run before the axis is made from them.
  chart::ShiftSteps(steps.data(), n);
  for (int i = 1; i < n; ++i) Check(steps[i].arrival >= steps[i - 1].departure);

  int nameRoom = nameWidth + 30;
  int w = chart::TotalWidth(n, nameRoom);
  int h = chart::TotalHeight(n);
  Check(w > 0 && h > 0);
  chart::Axis axis = chart::MakeAxis(steps.data(), n, w, nameRoom);
  Check(std::isfinite(axis.k) && axis.k > 0);
  Check(axis.count >= 1 && axis.steps >= 1 && axis.steps <= axis.width && axis.step >= 1);
  Check(chart::GridLines(axis) <= 2 * w);
  for (int j = 0; j < chart::GridLines(axis); ++j) {
    int x = chart::GridOffset(axis, j);
    Check(x >= 0 && x <= 2 * w);
  }
  int ticks = chart::TickCount(axis, clientWidth);
  Check(ticks >= 0 && ticks <= 2 * w + 1);
  for (int j = 0; j < ticks; ++j) {
    Check(chart::TickOffset(axis, j) < clientWidth);
    Check(chart::TickTime(axis, j) >= axis.tMin);
  }
  for (const chart::StepTimes& s : steps) {
    // Widened before subtracting, since a departure below tMin would wrap round in 32 bits.
    int64_t seconds = int64_t(s.departure) - int64_t(axis.tMin);
    int x = chart::Units(axis, seconds);
    Check(x >= -chart::kCoordLimit && x <= chart::kCoordLimit);
  }
  Check(chart::Seconds(axis, 20.0) <= UINT32_MAX);
  int d = chart::Fitted(20, h, clientHeight);
  Check(d >= -chart::kCoordLimit && d <= chart::kCoordLimit);
  int top = 28;
  // Runs n + 1 times, carrying top along, so the limit is tested on the accumulated height.
  for (int i = 0; i <= n; ++i) {
    int next = chart::NextRowTop(top, chart::RouteRowHeight(copies));
    Check(next >= top && next <= chart::kCoordLimit);
    top = next;
  }
  return 0;
}
