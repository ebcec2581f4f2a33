#pragma once
// The grey connector line of every topic control.

#include "ORBNodeLine.h"

class TORBNormalLine : public TORBNodeLine
{
public:
    static constexpr TColor kDefaultColor = 0x808080;

    TORBNormalLine();
};
