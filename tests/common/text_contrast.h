#pragma once
// How well the texts of a window read, measured on its pixels: the highest
// contrast ratio of a pixel of the text (or box) with the colour most common
// on its pixel row there (the background), at least 4.5 for text and 3 for a
// box; and the list of what did not stand out.
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/color_contrast.h"

namespace text_contrast {

// A pixel's colour as a Windows colour value (0x00BBGGRR).
inline uint32_t windows_color(QRgb c) {
    return uint32_t(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
}

// The highest contrast of a pixel of `probe` with the colour most common on
// its pixel row within `rows` (rows spans probe's rows, and is wider where
// the probe may be mostly ink).
inline double best_contrast(const QImage& image, QRect probe, QRect rows) {
    probe &= image.rect();
    rows &= image.rect();
    // Luminances by colour: a window has few colours and many pixels.
    static std::unordered_map<QRgb, double> luminances;
    const auto luminance = [](QRgb c) {
        auto [at, added] = luminances.try_emplace(c, 0.0);
        if (added) at->second = relative_luminance(windows_color(c));
        return at->second;
    };
    double best = 1;
    std::vector<QRgb> line;
    for (int y = probe.top(); y <= probe.bottom(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        line.assign(pixels + rows.left(), pixels + rows.right() + 1);
        if (line.empty()) continue;
        std::sort(line.begin(), line.end());
        QRgb background = line.front();
        size_t most = 0;
        for (size_t i = 0, j; i < line.size(); i = j) {
            for (j = i; j < line.size() && line[j] == line[i]; ++j) {
            }
            if (j - i > most) most = j - i, background = line[i];
        }
        const double back = luminance(background);
        for (int x = probe.left(); x <= probe.right(); ++x) {
            const double l = luminance(pixels[x]);
            best = std::max(best, (std::max(l, back) + 0.05) / (std::min(l, back) + 0.05));
        }
    }
    return best;
}

inline constexpr double TextContrast = 4.5, BoxContrast = 3.0;

// What did not stand out, one line each ("what: ratio"), with the number of
// things measured.
struct Findings {
    std::vector<std::string> low;
    int measured = 0;

    void add(const std::string& what, double ratio, double least) {
        ++measured;
        if (ratio >= least) return;
        std::ostringstream line;
        line << what << ": " << ratio;
        low.push_back(line.str());
    }
    std::string text() const {
        std::string all;
        for (const std::string& line : low)
            all += line + "\n";
        return all;
    }
};

} // namespace text_contrast
