/*
 * Takes the place of the global DocPost for its lifetime, so code that posts through that pointer
 * lands in the overrides here. Envelopes, server messages, copies and plain mail go through Log,
 * which joins the addresses with Text; a command writes its own entry. Each send answers 1, and a
 * receipt does so without an entry.
 */
#pragma once
// The mail of a tree test: every send recorded as "kind:addressees" (a server command as
// "command:text"), the server's address as told, and a check run inside each envelope's send.
#include <functional>
#include <string>
#include <vector>

#include "docpost.h"
#include "postkit.h"
#include "vservermsg.h"

class CPostRecorder : public CDocPost {
 public:
  // The old pointer is saved before being replaced, so nested recorders must end in reverse order.
  CPostRecorder() : previous_(DocPost) { DocPost = this; }
  ~CPostRecorder() override { DocPost = previous_; }

  void ServerAddress(PKAddress& out) override { out = PKAddress(server.c_str()); }
  AString ServerMode() override { return AString(""); }
  int SendEnvelope(PKEnvelope& envelope) override {
    // Runs before the entry is added, so the check sees the log without this envelope.
    if (duringSend) duringSend();
    return Log("envelope", envelope.Addressees());
  }
  int SendServerMessage(VServerMsg& message) override { return Log("server", message.Addressees); }
  int SendCommand(VClientServerCommand& command, PKAddress& to) override {
    log.push_back(std::string("command:") + command.Command.Val() + ":" + Text(to));
    return 1;
  }
  int SendCopy(VDocInfo&, PKAddress& to) override { return Log("copy", to); }
  int SendPlainMail(VFormInfo&, PKAddress& to) override { return Log("mail", to); }
  int SendReceipt(VDocReceipt&) override { return 1; }

  static std::string Text(const PKAddress& list) {
    std::string text;
    for (int i = 0; i < list.Count(); ++i) {
      PKAddressInfo info;
      list.GetInfo(&info, i);
      text += std::string(i ? ";" : "") + info.Address.Val();
    }
    return text;
  }

  std::string server;
  std::vector<std::string> log;
  std::function<void()> duringSend;

 private:
  int Log(const char* what, const PKAddress& to) {
    log.push_back(std::string(what) + ":" + Text(to));
    return 1;
  }
  CDocPost* previous_;
};
