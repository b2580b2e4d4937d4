// Setting the processor's parameters by plain value, as a host would.
#pragma once

#include "engine/OrvelProcessor.h"

inline void setPlain (OrvelProcessor& p, const char* id, float plain)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}
