#pragma once
// Shared pieces of the node-control tests: a fixed text measure (10 pixels a
// character, 14 high) so layout numbers are exact, a small icon image list,
// helpers that place topics and a drop handler that attaches a dropped or
// pasted topic as the editor does. The event log, held keys and pixel checks
// are the engine tests' own.

#include "Pixels.h"
#include "TestKit.h"
#include "TopicBuilders.h"
#include "UrlRecorder.h"

#include "CVImageList.h"
#include "ORBChildNode.h"
#include "ORBFrameEx.h"
#include "ORBMainNode.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Characters are 10 pixels wide and 14 high in every test.
constexpr int kCharWidth = 10;
constexpr int kTextHeight = 14;

// Four solid 16 x 16 icons: red, green, blue, black.
TCVImageList &TestIcons();


// Attaches a dropped (or pasted) topic under the target and places it below
// the target's last child, as the editor's drop handler does.
void AttachDropped(TORBGraphicNode *Sender, TORBGraphicNode *DestNode);

// Renders one graphic onto a white image in sheet coordinates, as a picture
// of the sheet (an export) draws it: no selection, no handles.
QImage Render(TCVGraphic *graphic, int width, int height);
// The same as a view draws it: selection, drag target and hover shown.
QImage RenderOnView(TCVGraphic *graphic, int width, int height);

