#pragma once

#include "picture/picture_error.h"
#include "picture/picture_limits.h"

#include <QImage>

#include <functional>
#include <string>

// Turns a picture file into a new 32-bit RGB bitmap of the picture's own size, which the caller
// owns. Kinds by upper-cased extension: .BMP, .WMF/.EMF, .GIF, .JPG/.JPEG, .ICO. A file that does
// not exist gives a copy of DefaultPicture(), whatever its extension; an existing file of another
// extension gives a null image ("no bitmap"). A file that cannot be read raises EPictureError.
QImage LoadPictureAsBitmap(const std::string& FileName);

// A new bitmap showing the whole of Bitmap scaled into the box with its proportions kept: one
// side equals the box's side, the other is at most the box's. Note the order: height first. A
// plain stretch, without smoothing. A source or box without area gives a null image.
QImage FitBitmap(const QImage& Bitmap, int BoxHeight, int BoxWidth);

// The fallback picture: the provider's picture when one is set and gives one, else the built-in
// globe of 105 x 106 pixels. The result shares its pixels; changing it copies them first.
QImage DefaultPicture();

// Lets the random picture page hand out its own default image. An empty function restores the
// built-in globe.
using DefaultPictureProvider = std::function<QImage()>;
void setDefaultPictureProvider(DefaultPictureProvider provider);

// The built-in globe itself.
QImage builtInDefaultPicture();

// The upper-cased extension with its dot: the text from the last "." of the name, provided that
// no "\", ":" or "/" follows that dot; otherwise empty.
std::string pictureExtension(const std::string& fileName);
