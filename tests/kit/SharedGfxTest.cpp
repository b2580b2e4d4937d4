// The embedded typefaces and logo, the shared holder and the kit's fonts.
#include "kit/SharedGfx.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

namespace
{
// Built from the source folder given at compile time, so the result does not depend on the working
// directory of the test run.
juce::File resourceFile (const char* name)
{
    return juce::File (ZUNA_SOURCE_DIR).getChildFile ("resources").getChildFile (name);
}

// False as well when the file cannot be read, so a renamed or missing resource fails the test
// instead of passing unnoticed. Blocks of different length are unequal.
bool embeddedMatchesFile (const char* data, int size, const char* fileName)
{
    juce::MemoryBlock onDisk;
    return resourceFile (fileName).loadFileAsData (onDisk) && onDisk == juce::MemoryBlock (data, (size_t)size);
}
} // namespace

// Fails when a resource on disk and the copy built into the binary differ, for example after a
// font was replaced without a rebuild.
TEST (Resources, AreTheCommittedFiles)
{
    EXPECT_TRUE (embeddedMatchesFile (BinaryData::PoppinsRegular_ttf, BinaryData::PoppinsRegular_ttfSize,
                                      "Poppins-Regular.ttf"));
    EXPECT_TRUE (
        embeddedMatchesFile (BinaryData::PoppinsMedium_ttf, BinaryData::PoppinsMedium_ttfSize, "Poppins-Medium.ttf"));
    EXPECT_TRUE (
        embeddedMatchesFile (BinaryData::PoppinsBold_ttf, BinaryData::PoppinsBold_ttfSize, "Poppins-Bold.ttf"));
    EXPECT_TRUE (
        embeddedMatchesFile (BinaryData::quenwick_logo_png, BinaryData::quenwick_logo_pngSize, "quenwick_logo.png"));
}

TEST (SharedGfx, HoldsThePoppinsTypefaces)
{
    auto* gfx = zuna::SharedGfx::get();
    ASSERT_NE (gfx, nullptr);
    // Two calls must give the same object, since the holder is shared.
    EXPECT_EQ (zuna::SharedGfx::get(), gfx);

    ASSERT_NE (gfx->regular, nullptr);
    ASSERT_NE (gfx->medium, nullptr);
    ASSERT_NE (gfx->bold, nullptr);

    EXPECT_EQ (gfx->regular->getName(), "Poppins");
    EXPECT_EQ (gfx->regular->getStyle(), "Regular");
    EXPECT_EQ (gfx->bold->getName(), "Poppins");
    EXPECT_EQ (gfx->bold->getStyle(), "Bold");
    // The medium file names itself "Poppins Medium" / "Regular" in its legacy name records and
    // "Poppins" / "Medium" in its typographic ones; FreeType reports the latter.
    const auto mediumNames = gfx->medium->getName() + " / " + gfx->medium->getStyle();
    EXPECT_TRUE (mediumNames == "Poppins / Medium" || mediumNames == "Poppins Medium / Regular") << mediumNames;

    // The three weights really are different outlines: bold is the widest.
    const auto widthOf = [] (const juce::Typeface::Ptr& t) { return t->getStringWidth ("SMOOTH VOCAL"); };
    // Strictly increasing widths also catch one typeface having been loaded into two of the slots,
    // where the names alone might not.
    EXPECT_LT (widthOf (gfx->regular), widthOf (gfx->medium));
    EXPECT_LT (widthOf (gfx->medium), widthOf (gfx->bold));

    EXPECT_EQ (zuna::getMediumTypeface(), gfx->medium);
}

TEST (SharedGfx, IsMadeAfreshAfterDeletion)
{
    auto* gfx = zuna::SharedGfx::get();
    // Filled in by hand as a marker. A new holder starts with empty logos, so the checks below
    // recognise it even if it is allocated at the old address.
    gfx->logo = zuna::loadLogoImage();
    ASSERT_TRUE (gfx->logo.isValid());

    // From here on gfx and the raw pointers taken through it are dangling, which is why the test
    // continues with a new call to get().
    delete gfx;

    auto* fresh = zuna::SharedGfx::get();
    ASSERT_NE (fresh, nullptr);
    EXPECT_FALSE (fresh->logo.isValid());
    EXPECT_FALSE (fresh->logoLight.isValid());
    EXPECT_EQ (fresh->regular->getName(), "Poppins");
    EXPECT_EQ (zuna::SharedGfx::get(), fresh);
}

TEST (MakeFont, PicksTheTypefaceByWeight)
{
    auto* gfx = zuna::SharedGfx::get();
    // Weight 1 is medium, 2 and above is bold, and 0 and below is regular. The 7 and the -3 check
    // that values beyond the usual three are accepted and not rejected.
    const struct
    {
        int weight;
        juce::Typeface* expected;
    } cases[] = {
        {1, gfx->medium.get()},  {2, gfx->bold.get()},     {7, gfx->bold.get()},
        {0, gfx->regular.get()}, {-3, gfx->regular.get()},
    };

    for (const auto& c : cases)
    {
        const auto font = zuna::makeFont (12.0f, c.weight);
        // Compares pointers, not names: the font must use the shared typeface itself and not a
        // font of the same name installed on the system.
        EXPECT_EQ (font.getTypefacePtr().get(), c.expected) << "weight " << c.weight;
        EXPECT_FLOAT_EQ (font.getHeight(), 12.0f);
        EXPECT_EQ (font.getTypefaceName(), c.expected->getName());
        EXPECT_EQ (font.getTypefaceStyle(), c.expected->getStyle());
    }

    EXPECT_TRUE (zuna::makeFont (20.0f, 2).isBold());
    EXPECT_FALSE (zuna::makeFont (20.0f, 0).isBold());
    EXPECT_FLOAT_EQ (zuna::makeFont (31.5f, 0).getHeight(), 31.5f);
}

TEST (Logo, Is500By200WithAlphaAndCached)
{
    const auto logo = zuna::loadLogoImage();
    // Ends the test here when decoding failed, before the size and the pixels are read.
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 500);
    EXPECT_EQ (logo.getHeight(), 200);
    EXPECT_TRUE (logo.hasAlphaChannel());

    // Transparent corners, something drawn in the middle.
    EXPECT_EQ (logo.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (logo.getPixelAt (499, 199).getAlpha(), 0);
    bool inked = false;
    // Walks along the middle row, y = 100 of 200, and stops at the first fully opaque pixel, so
    // the exact shape of the logo does not matter.
    for (int x = 0; x < 500 && !inked; ++x)
        inked = logo.getPixelAt (x, 100).getAlpha() == 255;
    EXPECT_TRUE (inked);

    // The second request is served from the image cache: same pixel data, no new decode.
    EXPECT_EQ (zuna::loadLogoImage(), logo);
}
