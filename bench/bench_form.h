/*
 * Builds one fixed form in memory, the same at every call, for benchmarks to work on. MakeForm
 * adds the pages first, then deals fields and frames out over them in turn, and last adds a route
 * whose points name fields made earlier. The caller owns the returned form.
 */
#pragma once
// The form of the data-model benchmarks: 10 pages with 200 fields (address lists,
// scripts, frames) and 50 route points.
#include <cstdio>
#include <memory>

#include "postkit.h"
#include "scriptkit.h"
#include "vform.h"
#include "vframe.h"
#include "vroute.h"

namespace bench {

constexpr int kPages = 10;
constexpr int kFields = 200;
constexpr int kRoutePoints = 50;

inline std::unique_ptr<VFormInfo> MakeForm() {
  auto form = std::make_unique<VFormInfo>();
  form->Name = "Bench form";
  form->Description = "pages, fields, frames, route";
  // Starts at 1 because a new form counts as having its first page: nine calls make ten pages.
  for (int p = 1; p < kPages; ++p) form->AddNewPage();
  char name[32];
  for (int i = 0; i < kFields; ++i) {
    // Set before the adds below so that the pages take turns: i = 23 selects page 3, and 200
    // fields give 20 turns per page.
    form->CurrentPage = static_cast<int16_t>(i % kPages);
    auto* field = new VDocElemInfo;
    std::snprintf(name, sizeof name, "edit%d", i);
    field->Name = name;
    field->Address.Add("Reviewer", "reviewer@office.example");
    field->WriteAccess.Add("Clerk", "clerk@office.example");
    field->CopyList.Add("Archive", "archive@office.example");
    field->Attr.X = 10 + i % 40;
    field->Attr.Y = 20 + i % 30;
    field->Attr.W = 120;
    field->Attr.H = 20;
    field->Frame.Style = static_cast<uint16_t>(i % 7);
    field->Scripts.Add(new VEventScript(3, "if value = \"\" then beep\r\nrefresh"));
    field->HelpText = "Fill in the amount";
    form->AddElem(field);
    auto* frame = new VFrameDecoration;
    std::snprintf(name, sizeof name, "frame%d", i);
    frame->Name = name;
    form->AddDecor(frame);
  }
  for (int i = 0; i < kRoutePoints; ++i) {
    // Names every fourth field; the last, 49 * 4, is edit196, still within the 200 made above.
    std::snprintf(name, sizeof name, "edit%d", i * 4);
    auto* point = new VRoutePoint(name);
    point->Amount = static_cast<int16_t>(1 + i % 5);
    form->Route.Add(point);
  }
  form->Address = PKAddress("office@office.example");
  form->Scripts.Add(new VEventScript(1, "dim total"));
  form->Scripts.Add(new VEventScript(5, "total = 0"));
  form->CurrentPage = 0;
  return form;
}

}  // namespace bench
