// A page with 20 signature and 20 linked-file fields left at rest for 10 s, beside the same
// page without them: the fields' timers (200 ms rocking, 100 ms logical) may take at most 2%
// of one core in this process.
#include "panekit_rest.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "vbaseformview.h"
#include "vform.h"
#include "vformwindow.h"
#include "vlinkfile.h"
#include "vsignature.h"

namespace {

constexpr int kEach = 20;
constexpr DWORD kRestMs = 10000;
constexpr double kMaxShare = 0.02;

class TRestView : public VPagedFormView {
 public:
  explicit TRestView(VFormInfo* form) : VPagedFormView(nullptr, kDocumentTraits) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 900, Attr.H = 700;
    Canvas = new VFormWindow(this, form, 0, 3, 1);
  }
  int ViewKind() override { return kViewDocument; }
  void SetFormCaption(const char*) override {}
};

VFormInfo* RestForm(bool fields) {
  auto* form = new VFormInfo;
  form->Flags |= kFormPU;
  form->Page(0)->Size = VPoint(880, 680);
  for (int i = 0; fields && i < kEach; ++i) {
    const int x = 10 + (i % 5) * 170, y = 10 + (i / 5) * 160;
    auto* sign = new VSignatureInfo(VPoint(x, y), VPoint(x + 160, y + 60));
    sign->Name = ("sign" + std::to_string(i)).c_str();
    sign->Signer = "TEST USER";
    sign->Flags |= kElemVisible;
    auto* link = new VLinkedFileInfo(VPoint(x, y + 70), VPoint(x + 160, y + 150));
    link->Name = ("link" + std::to_string(i)).c_str();
    link->Flags |= kElemVisible;
    form->Page(0)->Elements.Add(sign);
    form->Page(0)->Elements.Add(link);
  }
  return form;
}

double CpuSeconds() {
  FILETIME created, ended, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// The CPU seconds this process spends while the page's view handles its messages for 10 s;
// negative when the fields were not made.
double AtRest(bool fields) {
  TRestView view(RestForm(fields));
  view.Create();
  if (fields && !(view.Canvas->FindElem("sign19") && view.Canvas->FindElem("link19"))) return -1;
  const double start = CpuSeconds();
  const DWORD until = ::GetTickCount() + kRestMs;
  for (DWORD now; (now = ::GetTickCount()) < until;) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, until - now, QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
  return CpuSeconds() - start;
}

}  // namespace

bool RunRestFigure() {
  const double with = AtRest(true), without = AtRest(false);
  if (with < 0) {
    std::printf("at rest: the fields were not made\n");
    return false;
  }
  const double share = (with - without) / (kRestMs / 1000.0);
  const bool met = share <= kMaxShare;
  std::printf("at rest 10 s: 20 signature + 20 linked-file fields %.3f s CPU, without them %.3f s; "
              "share of one core %.2f%% (target <= %.0f%%) %s\n",
              with, without, share * 100, kMaxShare * 100, met ? "met" : "MISSED");
  std::fflush(stdout);
  return met;
}
