#include "engine/UserPresetFile.h"
#include "engine/XmlInputGuard.h"

#include <cstring>

namespace
{
// The framework's reader stops at the first zero character of the text it is given, so a file holding one would
// be read only up to it. Looked for in the file's own units: bytes, or 16-bit units after a UTF-16 byte-order mark.
bool holdsZeroCharacter (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    const auto size = bytes.getSize();

    if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data) ||
                      juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data)))
    {
        for (size_t i = 2; i + 1 < size; i += 2)
            if (data[i] == 0 && data[i + 1] == 0)
                return true;
        return false;
    }

    return size > 0 && std::memchr (data, 0, size) != nullptr;
}

// A code point that belongs to the character before it: a combining mark, a variation selector, the zero-width
// joiner, an emoji skin-tone modifier or a tag character.
bool extendsThePrevious (juce::juce_wchar c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

// The longest start of the text that takes at most maxBytes of UTF-8, cut between whole code points and not
// inside a sequence that draws as one character (a letter with its marks, an emoji with its modifiers or joined
// to the next) unless the whole start is one.
juce::String startWithinBytes (const juce::String& text, int maxBytes)
{
    juce::Array<juce::juce_wchar> characters;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        characters.add (p.getAndAdvance());

    int kept = 0;
    for (int bytes = 0; kept < characters.size(); ++kept)
    {
        bytes += (int)juce::CharPointer_UTF8::getBytesRequiredFor (characters[kept]);
        if (bytes > maxBytes)
            break;
    }

    // A text that is one such sequence throughout is cut between code points all the same.
    const auto wholeCodePoints = kept;
    if (kept < characters.size())
        while (kept > 0 && (extendsThePrevious (characters[kept]) || characters[kept - 1] == 0x200D))
            --kept;

    return text.substring (0, kept > 0 ? kept : wholeCodePoints);
}
} // namespace

namespace UserPresetFile
{
juce::File getFolder()
{
    const auto base = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                          .getChildFile ("Pelmora")
                          .getChildFile ("ZUNA-ORVEL");
    base.createDirectory();

    const auto folder = base.getChildFile ("Presets");
    folder.createDirectory();
    return folder;
}

juce::Array<juce::File> listFiles()
{
    auto files = getFolder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + extension);

    // juce::File orders paths case-sensitively where the file system is; the list is ordered ignoring case on
    // every platform, so that "a b", "A" and "b" keep their places wherever the presets folder lives.
    struct IgnoringCase
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFullPathName().compareIgnoreCase (b.getFullPathName());
        }
    } order;
    files.sort (order);
    return files;
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return nullptr;

    // Read with a bound, so that a huge file or an endless one (a device behind a link) is refused rather than
    // read into memory.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, maxFileSize + 1);
    if ((juce::int64)bytes.getSize() > maxFileSize)
        return nullptr;

    if (holdsZeroCharacter (bytes))
        return nullptr;

    // The conversion to text looks at the byte after what it converts when nothing follows a byte-order mark, so a
    // zero byte is kept after the file's own.
    const auto size = (int)bytes.getSize();
    bytes.append ("", 1);

    // Parsed from text rather than from the file, so that nothing in it can pull in other files; judged as the
    // very text the framework's reader is then given.
    const auto text = juce::String::createStringFromData (bytes.getData(), size);
    if (!isXmlInputSafe (text.toRawUTF8(), text.getNumBytesAsUTF8(), valueAttribute))
        return nullptr;

    auto root = juce::XmlDocument::parse (text);
    if (root == nullptr || !root->hasTagName (rootTag))
        return nullptr;
    return root;
}

juce::String makeLegalName (const juce::String& typedName)
{
    const auto name = juce::File::createLegalFileName (typedName.trim());
    if ((int)name.getNumBytesAsUTF8() <= maxNameBytes)
        return name;

    // The framework's rule for the last dot, as it cuts to 128 characters: the part from a dot within the last 11
    // characters is kept whole, and the part before it is cut.
    const auto length = name.length();
    const auto lastDot = name.lastIndexOfChar ('.');
    if (lastDot > juce::jmax (0, length - 12))
    {
        const auto tail = name.substring (lastDot);
        return startWithinBytes (name.substring (0, lastDot), maxNameBytes - (int)tail.getNumBytesAsUTF8()) + tail;
    }
    return startWithinBytes (name, maxNameBytes);
}

bool write (const juce::XmlElement& document, const juce::File& target)
{
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (!out.openedOk())
            return false;

        document.writeTo (out, juce::XmlElement::TextFormat());
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace UserPresetFile
