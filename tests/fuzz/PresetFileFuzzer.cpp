// libFuzzer target: arbitrary bytes as a ".zunap" file handed to loadUserPreset.
#include "FuzzSupport.h"

// Loads each input from a file of this process's own and aborts unless the load is all or nothing:
// an accepted file sets the preset name to the file's base name and leaves listen alone, a refused
// one changes neither name nor values.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzsupport::processor();
    // The process id in the path keeps fuzzers running in parallel from overwriting each other's
    // input.
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("zuna-fuzz-" + juce::String (getpid()))
                                 .getChildFile ("Input.zunap");
    file.getParentDirectory().createDirectory();
    if (!file.replaceWithData (data, size))
        std::abort();

    processor.presets.currentName = "Before";
    const auto before = fuzzsupport::values (processor);
    const auto listen = processor.listenParam->load();

    if (processor.presets.loadUserPreset (file))
    {
        if (processor.presets.currentName != "Input" || processor.listenParam->load() != listen)
            std::abort();
    }
    else if (processor.presets.currentName != "Before" || fuzzsupport::values (processor) != before)
    {
        std::abort();
    }

    fuzzsupport::requireLegalValues (processor);
    return 0;
}
