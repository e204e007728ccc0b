#pragma once

#include <cstdint>
#include <random>

// The one random generator of the program. Seeded once from the system's
// entropy source, so that two dice created in the same instant still roll
// independent sequences; tests reseed it to get repeatable rolls.
std::mt19937& sharedRandom();
void seedSharedRandom(std::uint32_t seed);

// A uniform, unbiased draw from [low, high].
int randomBetween(int low, int high);
