#pragma once
// The benchmark harness of the Windows build, where Google Benchmark is not built: each case
// runs its operation in batches until a time budget is spent and reports the iterations and
// the median time per operation over the batches; ratios are checked against their targets.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

class WinBench {
 public:
  struct Result {
    long iterations = 0;
    double medianNs = 0;
  };

  // batch: operations timed together; the budget is in milliseconds.
  const Result& Run(const std::string& name, const std::function<void()>& op, int batch = 1,
                    double budgetMs = 400) {
    LARGE_INTEGER freq, start, now;
    ::QueryPerformanceFrequency(&freq);
    std::vector<double> perOp;
    double spent = 0;
    long iterations = 0;
    while (spent < budgetMs || perOp.size() < 5) {
      ::QueryPerformanceCounter(&start);
      for (int i = 0; i < batch; ++i) op();
      ::QueryPerformanceCounter(&now);
      const double ns = double(now.QuadPart - start.QuadPart) * 1e9 / double(freq.QuadPart);
      perOp.push_back(ns / batch);
      spent += ns / 1e6;
      iterations += batch;
      if (perOp.size() >= 1000) break;
    }
    std::sort(perOp.begin(), perOp.end());
    Result& r = Results[name];
    r.iterations = iterations;
    r.medianNs = perOp[perOp.size() / 2];
    Order.push_back(name);
    std::printf("%-44s %10ld iterations %14.1f ns/op\n", name.c_str(), r.iterations, r.medianNs);
    std::fflush(stdout);
    return r;
  }

  // Two operations in alternating rounds, so that a change of the machine's load reaches
  // both alike; each side's median time per operation over the rounds.
  void RunAlternating(const std::string& a, const std::function<void()>& opA, const std::string& b,
                      const std::function<void()>& opB, int rounds, int batch = 1) {
    std::vector<double> timesA, timesB;
    for (int r = 0; r < rounds; ++r) {
      timesA.push_back(Time(opA, batch));
      timesB.push_back(Time(opB, batch));
    }
    Record(a, timesA, long(rounds) * batch);
    Record(b, timesB, long(rounds) * batch);
  }

  // As RunAlternating, for operations that time themselves, leaving out their set-up and
  // clean-up: each answers its nanoseconds.
  void RunAlternatingTimed(const std::string& a, const std::function<double()>& opA,
                           const std::string& b, const std::function<double()>& opB, int rounds) {
    std::vector<double> timesA, timesB;
    for (int r = 0; r < rounds; ++r) {
      timesA.push_back(opA());
      timesB.push_back(opB());
    }
    Record(a, timesA, rounds);
    Record(b, timesB, rounds);
  }

  // Prints a / b against its target; answers whether the target is met.
  bool Ratio(const std::string& a, const std::string& b, double target) {
    const double ratio = Results[a].medianNs / Results[b].medianNs;
    const bool met = ratio <= target;
    std::printf("ratio %-40s / %-40s %6.2f (target <= %.2f) %s\n", a.c_str(), b.c_str(), ratio,
                target, met ? "met" : "MISSED");
    std::fflush(stdout);
    Met = Met && met;
    return met;
  }

  bool AllMet() const { return Met; }

  // Times taken by the caller (one a round, each of `iterations` operations in all), for an
  // operation whose rounds need untimed preparation: their median per operation.
  void Record(const std::string& name, std::vector<double> perOp, long iterations) {
    std::sort(perOp.begin(), perOp.end());
    Result& r = Results[name];
    r.iterations = iterations;
    r.medianNs = perOp[perOp.size() / 2];
    Order.push_back(name);
    std::printf("%-44s %10ld iterations %14.1f ns/op\n", name.c_str(), r.iterations, r.medianNs);
    std::fflush(stdout);
  }

 private:
  static double Time(const std::function<void()>& op, int batch) {
    LARGE_INTEGER freq, start, now;
    ::QueryPerformanceFrequency(&freq);
    ::QueryPerformanceCounter(&start);
    for (int i = 0; i < batch; ++i) op();
    ::QueryPerformanceCounter(&now);
    return double(now.QuadPart - start.QuadPart) * 1e9 / double(freq.QuadPart) / batch;
  }

  std::map<std::string, Result> Results;
  std::vector<std::string> Order;
  bool Met = true;
};
