/*
 * Builds the preset list as ID-to-value pairs, each row passing through one helper so that every
 * preset sets the same six parameters.
 */
#include "engine/FactoryPreset.h"
#include "engine/ParamIds.h"

// The six floats are positional, so swapped arguments still compile.
FactoryPreset makeFactoryPreset (const juce::String& name, float freq, float width, float amount, float range,
                                 float speed, float mode)
{
    // Mix, listen, auto threshold and link get no entry here.
    return { name,
             { { ParamIds::freq, freq },
               { ParamIds::width, width },
               { ParamIds::amount, amount },
               { ParamIds::range, range },
               { ParamIds::speed, speed },
               { ParamIds::mode, mode } } };
}

std::vector<FactoryPreset> createFactoryPresets()
{
    // Amount and speed are percentages: Default's 58 and 60 correspond to the engine's 0.58 and
    // 0.6. The last column matches DeEsserEngine::Mode, so 2.0f is soft.
    return {
        makeFactoryPreset ("Default", 7100.0f, 0.9f, 58.0f, 12.0f, 60.0f, 1.0f),
        makeFactoryPreset ("Gentle Female", 8200.0f, 1.0f, 50.0f, 9.0f, 55.0f, 2.0f),
        makeFactoryPreset ("Male Rap", 6200.0f, 0.9f, 65.0f, 12.0f, 75.0f, 1.0f),
        makeFactoryPreset ("Harsh Mic", 7500.0f, 1.0f, 75.0f, 15.0f, 65.0f, 1.0f),
        makeFactoryPreset ("Podcast Voice", 6500.0f, 1.2f, 60.0f, 10.0f, 55.0f, 2.0f),
        makeFactoryPreset ("Bright Pop", 9000.0f, 1.0f, 55.0f, 8.0f, 60.0f, 2.0f),
        makeFactoryPreset ("Whisper / ASMR", 7000.0f, 1.4f, 45.0f, 6.0f, 30.0f, 2.0f),
        makeFactoryPreset ("Hard Esses", 7000.0f, 0.9f, 85.0f, 18.0f, 85.0f, 1.0f),
        makeFactoryPreset ("Classic Broadband", 6500.0f, 0.9f, 60.0f, 8.0f, 60.0f, 0.0f),
    };
}
