#pragma once

#include <cstdio>
#include <cstdlib>

namespace velkor::fuzz {

// A broken property is a finding like a crash: libFuzzer keeps the input that broke it.
inline void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

}  // namespace velkor::fuzz
