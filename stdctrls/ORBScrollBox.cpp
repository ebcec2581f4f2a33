/*
 * Only forwards the parent widget to TORBFrameBox and adds no behaviour.
 */
#include "ORBScrollBox.h"

TORBScrollBox::TORBScrollBox(QWidget *parent)
    : TORBFrameBox(parent)
{
}
