#pragma once
// The sheet scroll box the editor makes for each sheet. It adds nothing to
// the engine's box; its class name is what the editor's focus test looks
// for ("TORBScrollBox": a sheet has the keyboard focus).

#include "ORBFrameBox.h"

class TORBScrollBox : public TORBFrameBox
{
    Q_OBJECT

public:
    explicit TORBScrollBox(QWidget *parent = nullptr);
};
