/*
 * Keeps one lazily created Mersenne Twister, seeded from std::random_device; randomBetween draws
 * from it, and reseeding makes later draws repeatable.
 */
#include "platform/SharedRandom.h"

std::mt19937& sharedRandom() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void seedSharedRandom(std::uint32_t seed) {
    sharedRandom().seed(seed);
}

int randomBetween(int low, int high) {
    std::uniform_int_distribution<int> distribution(low, high);
    return distribution(sharedRandom());
}
