/*
 * Builds the exception message from the file name and reason, and keeps both for the accessors.
 */
#include "picture/picture_error.h"

EPictureError::EPictureError(const std::string& fileName, const std::string& reason)
    : std::runtime_error("Cannot read picture \"" + fileName + "\": " + reason),
      fileName_(fileName), reason_(reason) {}
