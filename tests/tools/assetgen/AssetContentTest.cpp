// What the assets hold: tinted images are neutral, pressed buttons darker, effects shaped
// as the game scales them, families distinct, and every sound audible when decoded.
#include <cmath>

#include "AssetReading.h"

namespace {

using namespace assettest;

// Runs over all bytes rather than one in four, so alpha is held to 255 along with the colour
// channels. A single translucent or off-white pixel fails.
TEST(TexturePixels, PixelIsPlainOpaqueWhite) {
    const std::optional<Image> img = loadPng("texture/share/pixel.png");
    ASSERT_TRUE(img.has_value());
    for (std::size_t i = 0; i < img->rgba.size(); ++i) {
        EXPECT_EQ(img->rgba[i], 255) << "byte " << i;
    }
}

// The game tints these, so any colour of their own would distort the tint.
TEST(TexturePixels, TintedImagesAreNeutral) {
    // The fixed names are joined below by the eight paint splashes, so one loop holds them all to
    // the same rule. A new image that gets tinted has to be added here by hand.
    std::vector<std::string> tinted = {"texture/dice/body.png",      "texture/dice/edge.png",
                                       "texture/dice/dot.png",       "texture/effect/poison/mark.png",
                                       "texture/ui/spawnbtn_un.png", "texture/share/pixel.png"};
    const auto paint = numbered("texture/effect/paint/", 1, 8);
    tinted.insert(tinted.end(), paint.begin(), paint.end());
    for (const std::string& rel : tinted) {
        const std::optional<Image> img = loadPng(rel);
        ASSERT_TRUE(img.has_value()) << rel;
        int brightest = 0;
        for (std::size_t i = 0; i < img->rgba.size(); i += 4) {
            const std::uint8_t* p = &img->rgba[i];
            // Below alpha 16 a pixel contributes at most about 6 % of what is seen, so its colour
            // is not judged.
            if (p[3] < 16) {
                continue;
            }
            // The spread between the strongest and weakest channel may be 2 levels for rounding:
            // 200, 201, 202 passes and 200, 200, 203 fails. ASSERT ends the test at the first bad
            // pixel instead of reporting thousands.
            ASSERT_LE(std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}), 2)
                << rel << " pixel " << i / 4;
            // Red alone can stand for brightness because the check above has just held the three
            // channels within 2 of each other.
            brightest = std::max<int>(brightest, p[0]);
        }
        // An image with no pixel of alpha 16 or more leaves brightest at 0 and fails here, so a
        // blank picture cannot pass as neutral.
        EXPECT_GE(brightest, 250) << rel << " should reach white, or the tint comes out dull";
    }
}

TEST(TexturePixels, DieFaceIsFilledAndRimIsHollow) {
    const std::optional<Image> body = loadPng("texture/dice/body.png");
    const std::optional<Image> edge = loadPng("texture/dice/edge.png");
    ASSERT_TRUE(body && edge);
    // The point (75, 75) is the middle of a 150 by 150 image: opaque in the face, clear in the
    // rim. The rim is then probed at (75, 7), halfway along its top side, where it must be solid.
    EXPECT_EQ(body->at(75, 75)[3], 255);
    EXPECT_EQ(edge->at(75, 75)[3], 0);
    EXPECT_EQ(edge->at(75, 7)[3], 255);
    EXPECT_EQ(body->at(0, 0)[3], 0) << "rounded corner";
}

// The element marks must read without colour: dark ink with the contrast of body text on the white
// face, every ink pixel ringed by opaque white so the mark also reads where it lies on a colour.
TEST(TexturePixels, ElementMarksAreDarkInkInsideAWhiteHalo) {
    // Relative luminance as WCAG defines it: each sRGB channel is made linear before weighting,
    // giving 0 for black and 1 for white. Weighting the raw bytes would give a wrong contrast
    // ratio below.
    const auto luminance = [](const std::uint8_t* p) {
        double l = 0;
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        for (int c = 0; c < 3; ++c) {
            const double v = p[c] / 255.0;
            l += weights[c] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return l;
    };
    for (const std::string& rel : numbered("texture/dice/mark/", 0, 5)) {
        SCOPED_TRACE(rel);
        const std::optional<Image> img = loadPng(rel);
        ASSERT_TRUE(img.has_value());
        int ink = 0;
        double darkest = 1;
        for (int y = 0; y < img->size.h; ++y) {
            for (int x = 0; x < img->size.w; ++x) {
                const std::uint8_t* p = img->at(x, y);
                // Only nearly opaque pixels with all three channels at 128 or less count as ink.
                // This leaves out the white halo and the lighter blended pixels between the two.
                if (p[3] < 250 || std::max({p[0], p[1], p[2]}) > 128) continue;
                ++ink;
                darkest = std::min(darkest, luminance(p));
                // Two pixels all round (the halo is three wide) are opaque: ink or halo, never see-through.
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        ASSERT_GT(img->at(x + dx, y + dy)[3], 200)
                            << "ink at " << x << ", " << y << " has no halo";
            }
        }
        EXPECT_GT(ink, 150) << "too little ink to read";
        // White has luminance 1, so a ratio of 7 needs the darkest ink at 0.1 or below: 1.05 /
        // 0.15 = 7. With no ink found, darkest stays 1, the ratio is 1 and the check fails.
        EXPECT_GE((1.0 + 0.05) / (darkest + 0.05), 7.0) << "the ink's contrast against the white face";
        EXPECT_EQ(img->at(0, 0)[3], 0) << "the mark is a shape, not a tile";
    }
}

TEST(TexturePixels, FireRingIsStrongestAtItsEdge) {
    const std::optional<Image> ring = loadPng("texture/effect/fire/effect.png");
    ASSERT_TRUE(ring.has_value());
    // In the 200 by 200 image, x 195 lies 95 pixels from the centre, near the right side. The
    // centre must be fainter than that, and the corner, about 141 away, fully clear.
    EXPECT_GT(ring->at(195, 100)[3], 200);
    EXPECT_LT(ring->at(100, 100)[3], ring->at(195, 100)[3]);
    EXPECT_EQ(ring->at(0, 0)[3], 0);
}

TEST(TexturePixels, PressedButtonsAreDarker) {
    for (const std::string& stem : buttonStems()) {
        const std::optional<Image> normal = loadPng(stem + ".png");
        const std::optional<Image> pressed = loadPng(stem + "_s.png");
        ASSERT_TRUE(normal && pressed) << stem;
        EXPECT_EQ(normal->size, pressed->size) << stem;
        // meanLight weights by alpha, so transparent margins do not dilute the comparison. A
        // normal image averaging 200 needs a pressed one below 180.
        EXPECT_LT(meanLight(*pressed), meanLight(*normal) * 0.9) << stem;
    }
    // The pressed die is compared by hand because its counterpart is body.png in another folder,
    // and buttonStems pairs only names that differ by the _s suffix.
    EXPECT_LT(meanLight(*loadPng("texture/ui/dice_s.png")),
              meanLight(*loadPng("texture/dice/body.png")) * 0.9);
}

TEST(TexturePixels, FamiliesHoldDistinctPictures) {
    // Pictures are compared within their own family only; the same image in two families would not
    // be reported.
    for (const auto& family : {numbered("texture/balloon/", 0, 5), numbered("texture/effect/ice/", 1, 3),
                               numbered("texture/effect/paint/", 1, 8), numbered("texture/icon/", 0, 6),
                               numbered("texture/dice/mark/", 0, 5)}) {
        std::vector<std::vector<std::uint8_t>> seen;
        for (const std::string& rel : family) {
            const std::optional<Image> img = loadPng(rel);
            ASSERT_TRUE(img.has_value()) << rel;
            // The comparison is exact, byte for byte, against the pictures already seen, so a
            // difference of one channel in one pixel is enough to pass.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), img->rgba), 0)
                << rel << " repeats an earlier picture";
            seen.push_back(img->rgba);
        }
    }
}

TEST(Sounds, EachDecodesToShortAudibleAudio) {
    for (const std::string& rel : kSounds) {
        const std::optional<Audio> audio = decodeMp3(rel);
        ASSERT_TRUE(audio.has_value()) << rel;
        EXPECT_EQ(audio->rate, 44100) << rel;
        EXPECT_EQ(audio->channels, 1) << rel;
        // Samples are interleaved, so their count divided by the rate is the duration only for one
        // channel, which the line above expects. At 44100 the limits below mean more than 2205 and
        // fewer than 132300 samples.
        const double seconds = static_cast<double>(audio->samples.size()) / audio->rate;
        EXPECT_GT(seconds, 0.05) << rel;
        EXPECT_LT(seconds, 3.0) << rel << " should be a short effect";
        double energy = 0;
        int peak = 0;
        for (const short v : audio->samples) {
            // Squares are summed as double because two full-scale samples already come to about
            // 2.1 thousand million, the limit of a 32-bit int.
            energy += static_cast<double>(v) * v;
            // Widened to int, -32768 gives a peak of 32768, which a short could not hold, and so
            // fails the clipping check too.
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        // Dividing by 32768 puts the level on a scale from 0 to 1, where the 0.03 below is about
        // 983 in sample units.
        const double rms = std::sqrt(energy / static_cast<double>(audio->samples.size())) / 32768.0;
        EXPECT_GT(rms, 0.03) << rel << " is too quiet";
        // Loudness needs both tests: rms catches a sound that is faint overall, while the peak
        // must reach about half of full scale yet stay off the 16-bit limit.
        EXPECT_GT(peak, 16000) << rel;
        EXPECT_LT(peak, 32767) << rel << " clips";
    }
}

// Decoded samples are compared, not file bytes, so one sound stored twice with different tags
// still counts as a repeat.
TEST(Sounds, NoTwoFilesAreTheSame) {
    std::vector<std::vector<short>> seen;
    for (const std::string& rel : kSounds) {
        const std::optional<Audio> audio = decodeMp3(rel);
        ASSERT_TRUE(audio.has_value()) << rel;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), audio->samples), 0) << rel;
        seen.push_back(audio->samples);
    }
}

}  // namespace
