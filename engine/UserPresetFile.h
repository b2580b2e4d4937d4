// The ".zunap" user preset file: its names, reading one safely and writing one so that a failed write loses nothing.
#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace UserPresetFile
{
inline constexpr const char* extension = ".zunap";
inline constexpr const char* rootTag = "ZUNAPRESET";
inline constexpr const char* productAttribute = "product";
inline constexpr const char* productName = "ZUNA-ORVEL";
inline constexpr const char* parameterTag = "P";
inline constexpr const char* idAttribute = "id";
inline constexpr const char* valueAttribute = "v";

// A preset is a few hundred bytes; anything this large is not one and is not read into memory.
inline constexpr juce::int64 maxFileSize = 1 << 20;

// Documents/Pelmora/ZUNA-ORVEL/Presets, created when missing (the result of creating it is not checked).
juce::File getFolder();

// The preset files directly inside the folder, ordered by their full paths compared ignoring case.
juce::Array<juce::File> listFiles();

// The file's document element when it is a readable XML file whose root tag is the preset root (any case);
// otherwise null.
std::unique_ptr<juce::XmlElement> read (const juce::File& file);

// The platform's limit on the bytes of one file name: 255 bytes of UTF-8 on Linux and macOS. (Windows counts 255
// UTF-16 units, which a name of at most 255 UTF-8 bytes never exceeds.)
inline constexpr int maxFileNameBytes = 255;
// What juce::TemporaryFile adds to the target's name for the file that it writes first: "_temp" and up to eight
// hexadecimal digits, before the extension.
inline constexpr int temporarySuffixBytes = 5 + 8;
// The longest legal name in UTF-8 bytes: the preset file and its temporary sibling both stay within the limit.
inline constexpr int maxNameBytes =
    maxFileNameBytes - temporarySuffixBytes - (int)std::char_traits<char>::length (extension);

// The typed name trimmed and made a legal file name, cut at a whole character to at most maxNameBytes (keeping
// the part from its last dot when that dot lies within its last 11 characters); empty when nothing usable is left.
juce::String makeLegalName (const juce::String& typedName);

// Writes the document with the default XML text format to a temporary file beside the target, which then replaces
// the target. On failure the target is left as it was and false is returned.
bool write (const juce::XmlElement& document, const juce::File& target);
} // namespace UserPresetFile
