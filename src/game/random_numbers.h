// The game's random numbers: Reseed seeds the generator from the time of day, Rand(m) draws from 0..m-1.
#pragma once

#include "platform/system.h"

inline void Reseed() { sys::Randomize(); }
inline int Rand(int m) { return sys::Random(m); }
