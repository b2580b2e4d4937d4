// Shared test main: every test process gets a fresh, private HOME so no test touches the real user's folders.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
void usePrivateHome()
{
    char pattern[] = "/tmp/zuna-test-home-XXXXXX";
    const char* home = mkdtemp (pattern);
    if (home == nullptr)
        std::abort();

    const std::string root (home);
    setenv ("HOME", root.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (root + "/.config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (root + "/.local/share").c_str(), 1);
    setenv ("XDG_CACHE_HOME", (root + "/.cache").c_str(), 1);
    setenv ("XDG_DOCUMENTS_DIR", (root + "/Documents").c_str(), 1);
}
} // namespace

int main (int argc, char** argv)
{
    usePrivateHome();
    testing::InitGoogleTest (&argc, argv);

    // Without an application object, JUCE's X11 layer must not try to create one for us.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juce;

    const int result = RUN_ALL_TESTS();
    const juce::String home (getenv ("HOME"));
    if (home.startsWith ("/tmp/zuna-test-home-"))
        juce::File (home).deleteRecursively();
    return result;
}
