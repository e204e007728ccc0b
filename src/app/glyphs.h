#pragma once

#include <QIcon>

// The main window's button pictures, drawn at two resolutions so they stay
// crisp on high-density screens. Each is GlyphSize x GlyphSize logical pixels.
constexpr int GlyphSize = 25;

QIcon rollGlyph();
QIcon onlineGlyph();
QIcon settingsGlyph();
QIcon exitGlyph();
