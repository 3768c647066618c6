/*
 * Takes the place of the client's windows while Dispatch runs, so that a test can assert on what
 * was called and in which order. Boxes go to one list and gauge, receipt, reload and hook calls to
 * another, while documents are copied into plain records. The lists only grow, so a test that
 * needs them empty assigns a fresh recorder between deliveries.
 */
#pragma once
// The dispatch's host as a recorder: boxes, gauge steps and what reaches the tree window,
// the address book and the hooks, each as one line. The tree window's answers are set
// by the test.
#include <memory>
#include <string>
#include <vector>

#include "dispatch.h"
#include "receipt.h"
#include "vdoc.h"
#include "vform.h"

class DispatchRecorder : public DispatchHost {
 public:
  int Box(const char* text, const char* caption, int style) override {
    boxes.push_back(std::string(text) + "|" + (caption ? caption : "-") + "|" + std::to_string(style));
    return 1;
  }
  void GaugeOpen(const char* title, int range) override {
    calls.push_back(std::string("gauge ") + title + " " + std::to_string(range));
  }
  void GaugeStep() override { calls.push_back("step"); }
  void GaugeClose() override { calls.push_back("gauge closed"); }
  bool FileThere(const char* path) override {
    if (AFile16::FileExists(path)) return true;
    // A missing file is noted among the boxes, so a test sees it in order with the message boxes.
    boxes.push_back(std::string("missing ") + path);
    return false;
  }
  int PlaceDocument(int letter, KDReceivedDocument& record) override {
    Placed p;
    p.letter = letter;
    // Copied by array size and not up to a zero byte, so the length is the same for every
    // identifier.
    p.ident.assign(record.ident, sizeof record.ident);
    p.sender = record.sender.Val();
    p.name = record.document->Name.Val();
    // 99 marks a document without a form, which must not look like a form with grants 0.
    p.grants = record.document->Form ? record.document->Form->GetScriptGrants() : 99;
    p.state = record.document->State;
    ATVector<AString> links(0);
    record.document->GetLinks(&links);
    for (int i = 0; i < links.Count(); ++i) p.links.push_back(links[static_cast<short>(i)].Val());
    placed.push_back(p);
    return placeAnswer;
  }
  int PlaceReceipt(VDocReceipt* receipt) override {
    // The recorder takes ownership here, whatever placeAnswer says.
    receipts.emplace_back(receipt);
    return placeAnswer;
  }
  void SendReceipt(VDocInfo& document) override {
    calls.push_back(std::string("receipt for ") + document.Name.Val());
  }
  int ReloadAddressBook(const char* path) override {
    calls.push_back(std::string("reload ") + path);
    return 1;
  }
  void DirectoryUpdated() override { calls.push_back("directory updated"); }
  void FormReceived(const char* name, const char* path) override {
    calls.push_back(std::string("hook 116 ") + name + " " + path);
  }

  struct Placed {
    int letter = 0;
    std::string ident, sender, name;
    unsigned grants = 0;
    uint16_t state = 0;
    std::vector<std::string> links;
  };
  // One answer serves documents and receipts alike; 0 plays a tree window that could not place the
  // item.
  int placeAnswer = 1;
  std::vector<std::string> boxes, calls;
  std::vector<Placed> placed;
  std::vector<std::unique_ptr<VDocReceipt>> receipts;
};
