#pragma once
// Runs scripts as the callers do: construct, compile, push, start, step, result.
#include <map>
#include <string>
#include <vector>

#include "basrun.h"
#include "textbound.h"

inline std::string W(const char* utf8) { return cp::Cp1251FromUtf8(utf8); }
inline std::string U(const std::string& cp1251) { return cp::Utf8From1251(cp1251); }

// A stage that was not reached keeps its default here, so check compiled and started before
// reading anything into status 0.
struct Outcome {
  bool compiled = false;
  std::string compileMessage;
  bool started = false;
  int status = 0;
  std::string errorText;
  int errorLine = 0;
  VRTType result;
  int steps = 0;

  // A text result gives -99999, so comparing it with an expected number fails instead of passing
  // by accident.
  double num() const { return result.tag == 'D' ? result.num : -99999; }
  std::string text() const { return result.tag == 'S' ? U(result.GetString()) : "<number>"; }
};

inline Outcome RunScript(const std::string& source, const char* proc = "F",
                         std::vector<VRTType> args = {}, VBaseContext* context = nullptr) {
  Outcome o;
  VBasic basic(context, source.c_str(), nullptr);
  o.compiled = basic.Compile() != 0;
  o.compileMessage = U(basic.GetCompileMessage());
  if (!o.compiled) return o;
  std::string signature;
  // One letter per argument, in push order: a text followed by a number gives "SD". StartProc
  // refuses when letters and pushed values disagree.
  for (VRTType& a : args) {
    basic.PushArg(&a);
    signature += a.tag == 'S' ? "S" : "D";
  }
  o.started = basic.StartProc(proc, signature.c_str()) != 0;
  if (!o.started) {
    o.errorText = U(basic.GetErrorString(1));
    return o;
  }
  while ((o.status = basic.Step()) == 0) {
    // The cap ends a script that would loop forever. Status is then still 0, so the branch below
    // asks for an error text in this case too.
    if (++o.steps > 100000) break;
  }
  if (o.status != 1) {
    o.errorText = U(basic.GetErrorString(o.status));
    o.errorLine = basic.GetErrorLine();
  }
  // Read after a run-time error as well, because what the procedure assigned before failing is
  // still its result.
  o.result = basic.GetResult();
  return o;
}

// A source in UTF-8 with lines joined by CR LF.
inline std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += l, s += "\r\n";
  return W(s.c_str());
}

// A form with fields by name, a member that adds its arguments, and grants.
class TestContext : public VBaseContext {
 public:
  std::map<std::string, VRTType> fields;  // "name" or "name.property"
  std::vector<std::string> calls;

  int GetObjectValue(VBasic*, const char* name, const char* property, VRTType& value) override {
    auto it = fields.find(Key(name, property));
    if (it == fields.end()) return 0;
    value = it->second;
    return 1;
  }
  int SetObjectValue(VBasic*, const char* name, const char* property, VRTType& value) override {
    auto it = fields.find(Key(name, property));
    // An unknown field is refused, not created, so a test must put it into fields before the
    // script assigns it.
    if (it == fields.end()) return 0;
    it->second = value;
    return 1;
  }
  int CallObjectMember(VBasic* basic, VRTType& result, const char* name, const char* member,
                       int argc) override {
    // Logged before the lookup, so refused calls appear too. A member ADD of form with two
    // arguments is logged as "form.ADD/2".
    calls.push_back(std::string(name) + "." + member + "/" + std::to_string(argc));
    // The object counts as present only under its bare name; an entry "form.text" alone does not
    // make "form" callable.
    if (!fields.count(name)) return 0;
    return Sum(basic, result, argc);
  }
  int CallMember(VBasic* basic, VRTType& result, const char* member, int argc) override {
    calls.push_back(std::string(member) + "/" + std::to_string(argc));
    std::string m = member;
    if (m == "SUMALL") return Sum(basic, result, argc);
    if (m == "FAILHERE") {
      basic->SetRunError(W("отказ члена").c_str());
      // Answers 1, as for a handled call: the failure travels through SetRunError, not through the
      // return value.
      return 1;
    }
    if (m == "GETFIELDNAME" && argc == 2) {  // the field at a point
      result.SetString("edit1");
      return 1;
    }
    return 0;
  }
  const char* GetSelfName() override { return "self"; }

 private:
  static std::string Key(const char* name, const char* property) {
    return *property ? std::string(name) + "." + property : std::string(name);
  }
  static int Sum(VBasic* basic, VRTType& result, int argc) {
    double total = 0;
    // argc must not exceed the arguments of the current call, since GetArg gives nullptr past the
    // end.
    for (int i = 0; i < argc; ++i) total += basic->GetArg(i)->num;
    result.Clear();
    result.tag = 'D';
    result.num = total;
    return 1;
  }
};
