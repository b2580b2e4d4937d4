# Framework lookup and the settings every ZUNA-ORVEL target shares.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION OFF)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()

option(ZUNA_BUILD_TESTS "Build the test suites" ON)
option(ZUNA_BUILD_BENCH "Build the benchmarks" ON)
set(ZUNA_SANITIZE "" CACHE STRING "Sanitizers for the shared code and the tests, as for -fsanitize= (e.g. address,undefined)")

find_package(JUCE CONFIG REQUIRED)

# The sanitizer build replaces the framework's optimisation flags: -O1 keeps the reports readable and the run quick.
# Reports stay recoverable so that the run's options can suppress the few in the framework's own code; they still
# end the run (halt_on_error).
add_library(zuna_config_flags INTERFACE)
if(ZUNA_SANITIZE)
    target_compile_options(zuna_config_flags INTERFACE
        -fsanitize=${ZUNA_SANITIZE} -fno-omit-frame-pointer -O1 -g)
    target_link_options(zuna_config_flags INTERFACE -fsanitize=${ZUNA_SANITIZE})
else()
    target_link_libraries(zuna_config_flags INTERFACE juce::juce_recommended_config_flags)
endif()

# Debian's JUCE ships without the bundled FLAC/Vorbis code, and the product uses neither a web view nor curl.
set(ZUNA_JUCE_DEFINITIONS
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

set(ZUNA_JUCE_MODULES
    juce::juce_audio_utils
    juce::juce_audio_processors
    juce::juce_dsp
    juce::juce_gui_extra)

# g++ 12 reports false dangling-pointer warnings inside the framework's own sources; quiet those files only.
file(GLOB ZUNA_JUCE_MODULE_SOURCES "${JUCE_MODULES_DIR}/*/*.cpp")
function(zuna_quiet_juce_sources target)
    set_source_files_properties(${ZUNA_JUCE_MODULE_SOURCES} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "-Wno-dangling-pointer")
endfunction()

function(zuna_configure_plugin target)
    target_compile_definitions(${target} PUBLIC ${ZUNA_JUCE_DEFINITIONS})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target}
        PRIVATE ${ZUNA_JUCE_MODULES}
        PUBLIC zuna_config_flags juce::juce_recommended_warning_flags)
    zuna_quiet_juce_sources(${target})
endfunction()

# Link a program against the plug-in's shared code, with the same includes and definitions.
function(zuna_link_shared_code target)
    target_link_libraries(${target} PRIVATE ZunaOrvel)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:ZunaOrvel,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:ZunaOrvel,COMPILE_DEFINITIONS>)
endfunction()
