/*
 * Sets the pen colour of each new connector line to kDefaultColor.
 */
#include "ORBNormalLine.h"

TORBNormalLine::TORBNormalLine()
{
    SetPenColor(kDefaultColor);
}
