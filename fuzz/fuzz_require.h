// What every fuzz target uses to state what must hold of an accepted input.
#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise names itself before the target stops.
#define Require(ok)                                                               \
  do {                                                                            \
    if (!(ok)) {                                                                  \
      std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #ok); \
      std::abort();                                                               \
    }                                                                             \
  } while (0)
