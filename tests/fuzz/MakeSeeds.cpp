// Writes the fuzzers' seed corpora: what the two readers really meet. Preset files as the plug-in writes them (every
// factory preset, user presets with all ten values), states saved from several parameter sets and preset names,
// and the same documents as other editors and hosts leave them: LF line ends, comments, CDATA, character
// references, single quotes, a byte-order mark in a preset file.
// Usage: fuzz_seeds <state folder> <preset file folder> <value text folder>
#include "FuzzSupport.h"
#include "engine/StateFraming.h"
#include "support/FramedState.h"

#include <cstdio>

namespace
{
// Every seed is a document the readers accept: a state restores, a preset file loads.
void requireAccepted (const juce::File& file)
{
    auto& processor = fuzzsupport::processor();
    processor.presets.currentName = "Before";
    bool accepted = false;
    if (file.hasFileExtension ("zunap"))
    {
        accepted = processor.presets.loadUserPreset (file);
    }
    else
    {
        juce::MemoryBlock block;
        accepted =
            file.loadFileAsData (block) && (processor.setStateInformation (block.getData(), (int)block.getSize()),
                                            processor.presets.currentName != "Before");
    }
    if (!accepted)
    {
        std::fprintf (stderr, "seed not accepted: %s\n", file.getFullPathName().toRawUTF8());
        std::abort();
    }
}

void write (const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    const auto file = folder.getChildFile (name);
    if (!file.replaceWithData (data, size))
        std::abort();
    if (file.hasFileExtension ("zunap;bin"))
        requireAccepted (file);
}

void write (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    write (folder, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::String stateText (OrvelProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto framed = findFramedXmlText (block.getData(), (int)block.getSize());
    if (!framed)
        std::abort();
    return juce::String::fromUTF8 (framed->text, (int)framed->numBytes);
}

// The same document as other writers leave it.
juce::StringArray variantsOf (const juce::String& text, const juce::String& root)
{
    const auto multiLine = juce::parseXML (text)->toString(); // indented, CRLF line ends
    const auto close = "</" + root + ">";
    juce::StringArray variants;
    variants.add (multiLine);
    variants.add (multiLine.replace ("\r\n", "\n"));
    variants.add (text.replace ("<" + root, "<!-- saved by hand -->\r\n<" + root));
    variants.add (text.replace (close, "<![CDATA[ x < y & z ]]> &#233;&amp;&#x3C; " + close));
    const auto declaration = text.upToFirstOccurrenceOf ("?>", true, false);
    variants.add (declaration + text.fromFirstOccurrenceOf ("?>", false, false)
                                    .replace ("=\"1", "=\"&#49;")
                                    .replace ("=\"0", "=\"&#x30;")
                                    .replace ("\"freq\"", "\"&#x66;req\""));
    variants.add (text.replace ("'", "&apos;").replace ("\"", "'"));
    variants.add (text.replace ("?>", "?>\r\n<!-- &amp; -->\r\n"));
    return variants;
}

void applyValues (OrvelProcessor& processor, std::initializer_list<float> normalised)
{
    auto value = normalised.begin();
    for (auto* parameter : processor.getParameters())
        if (value != normalised.end())
            parameter->setValueNotifyingHost (*value++);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: fuzz_seeds <state folder> <preset file folder> <value text folder>\n");
        return 2;
    }
    auto& processor = fuzzsupport::processor();
    const juce::File stateFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File presetFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const juce::File textFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));
    stateFolder.createDirectory();
    presetFolder.createDirectory();
    textFolder.createDirectory();

    // Value texts as a host hands them over (UTF-16): what every parameter shows along its travel.
    int textSeed = 0;
    for (auto* parameter : processor.getParameters())
    {
        for (int i = 0; i <= 20; ++i)
        {
            const auto text = parameter->getText ((float)i / 20.0f, 1024);
            const auto utf16 = text.toUTF16();
            write (textFolder, "text-" + juce::String (textSeed++), utf16.getAddress(),
                   juce::CharPointer_UTF16::getBytesRequiredFor (text.getCharPointer()));
        }
    }

    // Every factory preset, saved as a user preset file and as a state.
    for (int i = 0; i < processor.getNumPrograms(); ++i)
    {
        processor.setCurrentProgram (i);
        const auto name = "factory-" + juce::String (i);
        const auto block = testsupport::frameStateText (stateText (processor));
        write (stateFolder, name + ".bin", block.getData(), block.getSize());
        if (!processor.presets.saveUserPreset (name))
            std::abort();
        const auto text = PresetManager::getPresetsFolder().getChildFile (name + ".zunap").loadFileAsString();
        write (presetFolder, name + ".zunap", text);
    }

    // User presets and states with every value away from its default, under names that need escaping.
    const juce::String names[] = {
        "Say \"hi\" & <bye>", "Vox: Lead/2",
        juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9 \xe2\x88\x92 \xf0\x9f\x8e\xb5")),
        juce::String ("tab\there") + juce::String::charToString (1), "'apostrophes'"};
    const std::initializer_list<float> valueSets[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {0.123f, 0.456f, 0.789f, 0.321f, 0.654f, 0.987f, 0.5f, 1.0f, 0.0f, 1.0f},
        {0.9f, 0.1f, 0.33f, 0.77f, 0.01f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f},
        {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    int n = 0;
    for (const auto& values : valueSets)
    {
        applyValues (processor, values);
        const auto& name = names[n % (int)std::size (names)];
        processor.presets.currentName = name;
        const auto stateName = "state-" + juce::String (n);
        const auto text = stateText (processor);
        const auto block = testsupport::frameStateText (text);
        write (stateFolder, stateName + ".bin", block.getData(), block.getSize());

        const auto presetName = "user-" + juce::String (n);
        if (!processor.presets.saveUserPreset (presetName))
            std::abort();
        const auto presetTextWritten =
            PresetManager::getPresetsFolder().getChildFile (presetName + ".zunap").loadFileAsString();
        write (presetFolder, presetName + ".zunap", presetTextWritten);

        int v = 0;
        for (const auto& variant : variantsOf (text, "ZUNAORVEL"))
        {
            const auto variantBlock = testsupport::frameStateText (variant);
            write (stateFolder, stateName + "-" + juce::String (v++) + ".bin", variantBlock.getData(),
                   variantBlock.getSize());
        }
        v = 0;
        for (const auto& variant : variantsOf (presetTextWritten, "ZUNAPRESET"))
            write (presetFolder, presetName + "-" + juce::String (v++) + ".zunap", variant);
        // A byte-order mark, as some editors write one (the state's text never has one).
        write (presetFolder, presetName + "-bom.zunap",
               juce::String (juce::CharPointer_UTF8 ("\xef\xbb\xbf")) + presetTextWritten);
        ++n;
    }

    // Names that the number reader would choke on or that hold characters XML has no place for.
    const juce::String moreNames[] = {"1e1234567890", " -2E+00000000123456789012 take",
                                      juce::String::charToString (0xd800) + "x" + juce::String::charToString (0xfffe) +
                                          juce::String::charToString (0x110000)};
    n = 0;
    for (const auto& name : moreNames)
    {
        processor.presets.currentName = name;
        const auto block = testsupport::frameStateText (stateText (processor));
        write (stateFolder, "name-" + juce::String (n++) + ".bin", block.getData(), block.getSize());
    }

    // A newer version's state, with attributes and children this one does not know (one holding binary data in the
    // framework's own form), as it comes and as this version saves it again.
    processor.presets.currentName = "Newer";
    const juce::MemoryBlock blob ("curve\0data", 10);
    const auto newer =
        stateText (processor)
            .replace ("<ZUNAORVEL ", "<ZUNAORVEL future=\"2\" base64:blob=\"" + blob.toBase64Encoding() + "\" ")
            .replace ("</ZUNAORVEL>", "<CURVE points=\"2\"><POINT x=\"0.5\" y=\"1e-3\"/></CURVE></ZUNAORVEL>");
    const auto newerBlock = testsupport::frameStateText (newer);
    write (stateFolder, "newer.bin", newerBlock.getData(), newerBlock.getSize());
    const auto savedAgain = testsupport::frameStateText (stateText (processor));
    write (stateFolder, "newer-saved.bin", savedAgain.getData(), savedAgain.getSize());
    return 0;
}
