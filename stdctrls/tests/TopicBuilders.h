#pragma once
// Topics made by hand on a sheet, for the tests of the node controls and of
// the dialogs built on them.

#include "ORBChildNode.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"

#include <QString>

TORBMainNode *AddMain(TORBGraphicFrame &frame, const QString &text, int left, int top);
// A topic with that text under parent at an explicit place (Left 0: placed
// beside the parent).
TORBChildNode *AddTopic(TORBGraphicNode *parent, const QString &text, int left = 0, int top = 0);
