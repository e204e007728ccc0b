#pragma once

#include <stdexcept>
#include <string>

namespace tossly::picture {

// Thrown by the readers with the reason only; the loader adds the file name.
class ReadFailure : public std::runtime_error {
public:
    explicit ReadFailure(const std::string& reason) : std::runtime_error(reason) {}
};

} // namespace tossly::picture
