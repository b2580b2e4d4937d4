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
    return juce::File::createLegalFileName (typedName.trim());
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
