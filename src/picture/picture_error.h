#pragma once

#include <stdexcept>
#include <string>

// Raised when a picture file exists but cannot be read. The message names the file and the
// reason, e.g.: Cannot read picture "x.jpg": Not a JPEG file
class EPictureError : public std::runtime_error {
public:
    EPictureError(const std::string& fileName, const std::string& reason);

    const std::string& fileName() const { return fileName_; }
    const std::string& reason() const { return reason_; }

private:
    std::string fileName_;
    std::string reason_;
};
