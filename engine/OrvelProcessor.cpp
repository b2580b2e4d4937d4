#include "engine/OrvelProcessor.h"
#include "editor/OrvelEditor.h"
#include "engine/ParamIds.h"

OrvelProcessor::OrvelProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "ZUNAORVEL", createParameterLayout()), presets (apvts, createFactoryPresets()),
      freqParam (apvts.getRawParameterValue (ParamIds::freq)),
      widthParam (apvts.getRawParameterValue (ParamIds::width)),
      amountParam (apvts.getRawParameterValue (ParamIds::amount)),
      rangeParam (apvts.getRawParameterValue (ParamIds::range)),
      speedParam (apvts.getRawParameterValue (ParamIds::speed)), mixParam (apvts.getRawParameterValue (ParamIds::mix)),
      modeParam (apvts.getRawParameterValue (ParamIds::mode)),
      listenParam (apvts.getRawParameterValue (ParamIds::listen)),
      autoThrParam (apvts.getRawParameterValue (ParamIds::autoThr)),
      linkParam (apvts.getRawParameterValue (ParamIds::link))
{
    presets.excludedIds = {ParamIds::listen};
    engine.prepare (48000.0, 2);
    setLatencySamples (engine.lookaheadSamples);
}

const juce::String OrvelProcessor::getName() const
{
    return "ZUNA-ORVEL";
}

void OrvelProcessor::prepareToPlay (double sampleRate, int)
{
    // At least one channel is prepared even if the host reports no outputs. The latency is read
    // only after prepare, so that it belongs to the new sample rate.
    engine.prepare (sampleRate, juce::jmax (1, getTotalNumOutputChannels()));
    setLatencySamples (engine.lookaheadSamples);
}

void OrvelProcessor::releaseResources() {}

template <typename Sample> int OrvelProcessor::beginBlock (juce::AudioBuffer<Sample>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();

    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    const int n = juce::jmin (buffer.getNumChannels(), getTotalNumOutputChannels());
    if (n < 1 || numSamples < 1)
        return 0;

    // A value that is not a number (one a host sent, in the moment before the parameter guard takes it back)
    // leaves the whole previous snapshot in place.
    const float raw[] = {freqParam->load(),    widthParam->load(), amountParam->load(), rangeParam->load(),
                         speedParam->load(),   mixParam->load(),   modeParam->load(),   listenParam->load(),
                         autoThrParam->load(), linkParam->load()};
    for (const float value : raw)
        if (std::isnan (value))
            return n;

    auto& p = engine.params;
    p.freq = raw[0];
    p.width = raw[1];
    p.amount = raw[2] * 0.01f;
    p.rangeDb = raw[3];
    p.speed = raw[4] * 0.01f;
    p.mix = raw[5] * 0.01f;
    p.mode = juce::roundToInt (raw[6]);
    p.listen = raw[7] > 0.5f;
    p.autoThreshold = raw[8] > 0.5f;
    p.link = raw[9] > 0.5f;
    return n;
}

void OrvelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    if (const int n = beginBlock (buffer); n > 0)
        engine.process (buffer.getArrayOfWritePointers(), n, buffer.getNumSamples());
}

// The bypassed audio keeps the reported latency: it leaves through the engine's lookahead.
void OrvelProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    if (const int n = beginBlock (buffer); n > 0)
        engine.processBypassed (buffer.getArrayOfWritePointers(), n, buffer.getNumSamples());
}

// Double precision is never negotiated (a shell calls this only when the processor supports it); should it be
// called, the audio takes the same lookahead, at the engine's single precision.
void OrvelProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = juce::jmin (beginBlock (buffer), engine.numChannels); // the engine leaves any others alone
    constexpr int sliceLength = 256;
    float slice[DeEsserEngine::maxChannels][sliceLength];
    float* const channels[] = {slice[0], slice[1]};

    for (int offset = 0; n > 0 && offset < buffer.getNumSamples(); offset += sliceLength)
    {
        const int length = juce::jmin (sliceLength, buffer.getNumSamples() - offset);
        for (int ch = 0; ch < n; ++ch)
            for (int i = 0; i < length; ++i)
                slice[ch][i] = (float)buffer.getSample (ch, offset + i);

        engine.processBypassed (channels, n, length);

        for (int ch = 0; ch < n; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, offset + i, (double)slice[ch][i]);
    }
}

double OrvelProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool OrvelProcessor::acceptsMidi() const
{
    return false;
}

bool OrvelProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* OrvelProcessor::createEditor()
{
    return new OrvelEditor (*this);
}

bool OrvelProcessor::hasEditor() const
{
    return true;
}

int OrvelProcessor::getNumPrograms()
{
    return (int)presets.factoryPresets.size();
}

int OrvelProcessor::getCurrentProgram()
{
    // The VST3 wrapper drops a host's selection of the program it is told is current, so a fixed 0 would make
    // "Default" impossible to pick from the host's program list: report the factory preset that is current.
    const auto name = presets.currentName.get();
    for (int i = 0; i < getNumPrograms(); ++i)
        if (presets.factoryPresets[(size_t)i].name == name)
            return i;
    return 0;
}

void OrvelProcessor::setCurrentProgram (int index)
{
    // An index outside the factory list is ignored by applyFactoryPreset.
    presets.applyFactoryPreset (index);
}

const juce::String OrvelProcessor::getProgramName (int index)
{
    if (index >= 0 && index < getNumPrograms())
        return presets.factoryPresets[(size_t)index].name;
    return {};
}

void OrvelProcessor::changeProgramName (int, const juce::String&) {}

// getStateInformation and setStateInformation: engine/PluginState.cpp.

bool OrvelProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    // Input and output must match, so mono to stereo is refused, as is a disabled main bus.
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The plug-in wrapper that calls this takes ownership of the new processor.
    return new OrvelProcessor();
}
