// The ten parameter ids: the only handles by which widgets, the editor and presets address parameters.
#pragma once

namespace ParamIds
{
inline constexpr const char* freq = "freq";
inline constexpr const char* width = "width";
inline constexpr const char* amount = "amount";
inline constexpr const char* range = "range";
inline constexpr const char* speed = "speed";
inline constexpr const char* mix = "mix";
inline constexpr const char* mode = "mode";
inline constexpr const char* listen = "listen";
inline constexpr const char* autoThr = "autoThr";
inline constexpr const char* link = "link";
} // namespace ParamIds
