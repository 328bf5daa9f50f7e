/*
 * Times event dispatch through the game's EventList and BusSystem beside sigc++, Boost.Signals2
 * and plain vectors. The raise benchmarks attach a given number of Sinks and pass a lambda to
 * TimeRaises, which runs the timed loop and reports heap allocations per raise. The others hold 20
 * listeners steady and time adding and removing one more. Where the list is local, the sinks are
 * declared before it so that they outlive it.
 */
#include <benchmark/benchmark.h>
#include <sigc++/sigc++.h>

#include <algorithm>
#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "bench/AllocationCounter.h"
#include "core/BusSystem.h"
#include "platform/events/EventList.h"



namespace {

struct Sink {
  std::int64_t total = 0;
  // Keeps the sum observable, so the compiler cannot drop the handler's work.
  void Add(int value) { benchmark::DoNotOptimize(total += value); }
};

// Subtracts the count taken before the loop, and kAvgIterations divides by the iterations: 3000
// allocations over 1000 raises show as 3.
void ReportAllocations(benchmark::State& state, std::size_t before) {
  state.counters["allocs_per_raise"] =
      benchmark::Counter(static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

template <class Raise>
void TimeRaises(benchmark::State& state, Raise&& raise) {
  int value = 1;
  const std::size_t before = AllocationCount();
  for (auto _ : state) {
    // Hides the value from the optimizer, so raise cannot be specialised for the constant 1.
    benchmark::DoNotOptimize(value);
    raise(value);
  }
  ReportAllocations(state, before);
}

void EventListRaise(benchmark::State& state) {
  // Gets its full size at once and must not grow later, since handlers are attached by element
  // address.
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  Platform::EventList<int> list("Bench");
  for (Sink& sink : sinks) list.Subscribe(&sink, &Sink::Add);
  TimeRaises(state, [&](int value) { list.Raise(value); });
}

// The game's path: out-of-line Call, observer check, then the list.
void BusSystemCall(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  // The event is static, so handlers left from before would be timed too. The clear at the end is
  // needed because the sinks die on return.
  GlamDash::BusSystem::ClearAll();
  for (Sink& sink : sinks) GlamDash::BusSystem::OnRewardedShop.Subscribe(&sink, &Sink::Add);
  TimeRaises(state, [](int value) { GlamDash::BusSystem::CallRewardedShop(value); });
  GlamDash::BusSystem::ClearAll();
}

void SigcRaise(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  sigc::signal<void(int)> signal;
  for (Sink& sink : sinks) signal.connect(sigc::mem_fun(sink, &Sink::Add));
  TimeRaises(state, [&](int value) { signal.emit(value); });
}

void Signals2Raise(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  boost::signals2::signal<void(int)> signal;
  for (Sink& sink : sinks) signal.connect([&sink](int value) { sink.Add(value); });
  TimeRaises(state, [&](int value) { signal(value); });
}

// No protection at all: a handler editing the list mid-raise would break it.
void VectorMethodRaise(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  std::vector<std::pair<Sink*, void (Sink::*)(int)>> list;
  for (Sink& sink : sinks) list.emplace_back(&sink, &Sink::Add);
  TimeRaises(state, [&](int value) {
    for (const auto& [receiver, method] : list) (receiver->*method)(value);
  });
}

// Differs from VectorMethodRaise in making a type-erased std::function call in place of one
// through a member pointer.
void VectorFunctionRaise(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  std::vector<std::function<void(int)>> list;
  for (Sink& sink : sinks) list.emplace_back([&sink](int value) { sink.Add(value); });
  TimeRaises(state, [&](int value) {
    for (const auto& function : list) function(value);
  });
}

// One component enabled then disabled while 20 others listen.
constexpr int kListening = 20;

// Sinks 0 to 19 stay subscribed while the last one comes and goes, so each pass starts from the
// same 20 listeners.
void EventListSubscribeUnsubscribe(benchmark::State& state) {
  std::vector<Sink> sinks(kListening + 1);
  Platform::EventList<int> list("Bench");
  for (int i = 0; i < kListening; ++i) list.Subscribe(&sinks[i], &Sink::Add);
  for (auto _ : state) {
    list.Subscribe(&sinks.back(), &Sink::Add);
    list.Unsubscribe(&sinks.back(), &Sink::Add);
  }
}

void SigcConnectDisconnect(benchmark::State& state) {
  std::vector<Sink> sinks(kListening + 1);
  sigc::signal<void(int)> signal;
  for (int i = 0; i < kListening; ++i) signal.connect(sigc::mem_fun(sinks[i], &Sink::Add));
  for (auto _ : state) {
    sigc::connection connection = signal.connect(sigc::mem_fun(sinks.back(), &Sink::Add));
    connection.disconnect();
  }
}

void Signals2ConnectDisconnect(benchmark::State& state) {
  std::vector<Sink> sinks(kListening + 1);
  boost::signals2::signal<void(int)> signal;
  for (int i = 0; i < kListening; ++i) signal.connect([&sink = sinks[i]](int value) { sink.Add(value); });
  Sink& last = sinks.back();
  for (auto _ : state) {
    boost::signals2::connection connection = signal.connect([&last](int value) { last.Add(value); });
    connection.disconnect();
  }
}

void VectorMethodPushErase(benchmark::State& state) {
  using Entry = std::pair<Sink*, void (Sink::*)(int)>;
  std::vector<Sink> sinks(kListening + 1);
  std::vector<Entry> list;
  for (int i = 0; i < kListening; ++i) list.emplace_back(&sinks[i], &Sink::Add);
  const Entry entry{&sinks.back(), &Sink::Add};
  for (auto _ : state) {
    list.push_back(entry);
    // Searches from the back, where the entry was just pushed. A reverse iterator's base() is one
    // past the element it refers to: for index 20 of 21 it is end(), and one less is the entry.
    list.erase(std::find(list.rbegin(), list.rend(), entry).base() - 1);
  }
}

}  // namespace

// The argument is the number of listeners; 0 shows the cost of raising with nobody attached.
BENCHMARK(EventListRaise)->Arg(0)->Arg(1)->Arg(5)->Arg(20);
BENCHMARK(BusSystemCall)->Arg(0)->Arg(1)->Arg(5)->Arg(20);
BENCHMARK(SigcRaise)->Arg(0)->Arg(1)->Arg(5)->Arg(20);
BENCHMARK(Signals2Raise)->Arg(0)->Arg(1)->Arg(5)->Arg(20);
BENCHMARK(VectorMethodRaise)->Arg(0)->Arg(1)->Arg(5)->Arg(20);
BENCHMARK(VectorFunctionRaise)->Arg(0)->Arg(1)->Arg(5)->Arg(20);
BENCHMARK(EventListSubscribeUnsubscribe);
BENCHMARK(SigcConnectDisconnect);
BENCHMARK(Signals2ConnectDisconnect);
BENCHMARK(VectorMethodPushErase);
