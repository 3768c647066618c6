#pragma once
// A module boundary crossed the way the system's libraries cross it: an object made
// in one DLL, used and deleted in another module through its virtual destructor.
#include <string>

class Probe {
 public:
  virtual ~Probe() = default;
  virtual std::string Name() const = 0;
  virtual void Fail() const = 0;  // throws std::runtime_error
};

using MakeProbeFn = Probe* (*)(bool* destroyed);
