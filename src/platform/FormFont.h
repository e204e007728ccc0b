#pragma once

#include <QFont>

// The forms' font: "MS Sans Serif" where it exists, else a sans font of the
// same metrics. Sizes are character heights in pixels, as the forms give them.
QFont formFont(int pixelHeight = 11, bool bold = false);
