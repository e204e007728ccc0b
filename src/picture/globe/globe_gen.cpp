// Paints the program's fallback picture, a shaded globe of 105 x 106 pixels, and writes it as a
// 24-bit BMP file. It runs at build time; the file is then built into the picture library.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// The image size. The globe's centre is half of each: (52.5, 53).
constexpr int kWidth = 105;
constexpr int kHeight = 106;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

// Linear blend: t 0 gives a and t 1 gives b. Channels stay doubles until channel() rounds them.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A smooth field over the sphere; its high parts are land.
double landField(double x, double y, double z) {
    return std::sin(2.7 * x + 0.6) * std::cos(2.1 * y - 0.3) + 0.6 * std::sin(3.9 * z + 1.7 * x) +
           0.35 * std::cos(5.3 * y + 2.2 * z) + 0.2 * std::sin(8.1 * x - 6.7 * y + 1.1);
}

// Latitude and longitude become a point on the unit sphere, which feeds the land field.
Rgb surface(double lat, double lon) {
    const double x = std::cos(lat) * std::cos(lon);
    const double y = std::sin(lat);
    const double z = std::cos(lat) * std::sin(lon);
    const Rgb ocean{28, 86, 170};
    const Rgb deepOcean{16, 52, 120};
    const Rgb lowland{62, 140, 60};
    const Rgb highland{150, 128, 74};
    const Rgb ice{236, 242, 248};
    // Above 1.25 radians of latitude, north or south, the surface is always ice, whatever the
    // field says.
    if (std::fabs(lat) > 1.25) {
        return ice;
    }
    const double field = landField(x, y, z);
    // Ocean shades from deep at a field of -0.6 or below to full ocean at 0.4. Land shades from
    // lowland at 0.45 to highland at about 1.16, where (field - 0.45) * 1.4 reaches 1.
    if (field < 0.45) {
        return mix(deepOcean, ocean, std::clamp(field + 0.6, 0.0, 1.0));
    }
    return mix(lowland, highland, std::clamp((field - 0.45) * 1.4, 0.0, 1.0));
}

// Distance in radians to the nearest graticule line every 30 degrees.
double gridDistance(double angle) {
    // The step is 30 degrees. Example: an angle of 0.6 leaves fmod 0.0764 and 0.5236 - 0.0764 =
    // 0.4472, so the distance is 0.0764.
    const double step = kPi / 6;
    const double rest = std::fmod(std::fabs(angle), step);
    return std::min(rest, step - rest);
}

// The sum of four supersamples, each weighted by a quarter. Samples outside the radius-50 disc
// count as white background, which blends the rim into white.
Rgb pixel(int px, int py) {
    const Rgb background{255, 255, 255};
    const double cx = kWidth / 2.0;
    const double cy = kHeight / 2.0;
    const double radius = 50.0;
    // Four samples per pixel smooth the rim.
    Rgb sum{0, 0, 0};
    for (int s = 0; s < 4; ++s) {
        // Samples fall at offsets (0.25, 0.25), (0.75, 0.25), (0.25, 0.75) and (0.75, 0.75) within
        // the pixel.
        const double sx = px + 0.25 + 0.5 * (s % 2);
        const double sy = py + 0.25 + 0.5 * (s / 2);
        const double dx = (sx - cx) / radius;
        // The image's y grows downwards, so cy - sy makes up positive on the sphere.
        const double dy = (cy - sy) / radius;
        const double d2 = dx * dx + dy * dy;
        Rgb c = background;
        if (d2 <= 1.0) {
            const double dz = std::sqrt(1.0 - d2);
            // Tilt the axis towards the viewer.
            const double tilt = 0.41;
            // This rotates the visible point about the horizontal axis by the tilt (0.41 radians)
            // before reading latitude from y.
            const double y = dy * std::cos(tilt) + dz * std::sin(tilt);
            const double z = -dy * std::sin(tilt) + dz * std::cos(tilt);
            const double lat = std::asin(std::clamp(y, -1.0, 1.0));
            // The 0.8 offset turns the globe about its axis, changing which side faces the viewer.
            const double lon = std::atan2(dx, z) + 0.8;
            c = surface(lat, lon);
            // Meridians converge towards the poles, so their width test is divided by cos(lat).
            // The 0.2 floor caps that widening at five times.
            if (gridDistance(lat) < 0.025 ||
                gridDistance(lon) < 0.025 / std::max(0.2, std::cos(lat))) {
                c = mix(c, Rgb{255, 255, 255}, 0.35);
            }
            // This is the dot product with a light coming from the upper left and the front.
            // Surfaces facing away clamp to 0 and still get the 0.30 ambient shade.
            const double light = std::max(0.0, -0.45 * dx + 0.55 * dy + 0.70 * dz);
            const double shade = 0.30 + 0.70 * light;
            c = {c.r * shade, c.g * shade, c.b * shade};
            // The high power keeps the white highlight to where light is near 1, at most a 0.6
            // blend.
            const double highlight = std::pow(light, 24.0) * 0.6;
            c = mix(c, Rgb{255, 255, 255}, highlight);
        }
        sum = {sum.r + c.r / 4, sum.g + c.g / 4, sum.b + c.b / 4};
    }
    return sum;
}

// Little-endian, as the BMP format stores its fields.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// This rounds to the nearest integer and clamps into 0..255 before narrowing to a byte.
std::uint8_t channel(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

// Exit codes: 2 for wrong usage and 1 for an I/O failure.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.bmp\n", argv[0]);
        return 2;
    }
    // BMP rows are padded to 4 bytes. Here 105 * 3 = 315 becomes 316, one pad byte per row, and
    // imageBytes is 316 * 106 = 33496.
    const int rowBytes = (kWidth * 3 + 3) / 4 * 4;
    const std::uint32_t imageBytes = rowBytes * kHeight;
    std::vector<std::uint8_t> file;
    file.push_back('B');
    file.push_back('M');
    // The file size is the 14-byte file header plus the 40-byte info header (54) plus the pixels.
    // The next two fields are the reserved word and the offset of the pixels.
    put32(file, 54 + imageBytes);
    put32(file, 0);
    put32(file, 54);
    // BITMAPINFOHEADER: its own size of 40, then width and a positive height. A positive height
    // makes the rows bottom-up.
    put32(file, 40);
    put32(file, kWidth);
    put32(file, kHeight);
    // One plane at 24 bits per pixel, with compression 0 (none) and the pixel byte count.
    put16(file, 1);
    put16(file, 24);
    put32(file, 0);
    put32(file, imageBytes);
    put32(file, 3780); // 96 dpi
    put32(file, 3780);
    // A palette count of zero and an important-colour count of zero, since a 24-bit image has no
    // palette.
    put32(file, 0);
    put32(file, 0);
    for (int y = kHeight - 1; y >= 0; --y) { // bottom-up rows
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = pixel(x, y);
            // Each pixel is stored in blue, green, red order.
            file.push_back(channel(c.b));
            file.push_back(channel(c.g));
            file.push_back(channel(c.r));
        }
        for (int pad = kWidth * 3; pad < rowBytes; ++pad) {
            file.push_back(0);
        }
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    // fclose is checked as well as fwrite, because buffered data may fail to reach the file only
    // on close.
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
