#pragma once
// The colours a colour list offers, with their Chinese names: the standard
// colours, the extended ones and the system colours, in the order a list
// shows them. CVColor.h holds the values; this table the names.

#include "CVColor.h"

#include <QList>
#include <QString>

struct TCVNamedColor
{
    TColor Color;
    QString Name;
};

const QList<TCVNamedColor> &CV_NamedColors();
// The listed name of a colour; empty when it is not listed.
QString CV_ColorName(TColor color);
