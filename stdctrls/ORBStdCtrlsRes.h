#pragma once
// The module's own icons, drawn in code: the notes marker and the three
// hyperlink markers (web address, file, another topic), each 16 x 16 with
// alpha.

#include "CVEngineTypes.h"

#include <QImage>

class TORBStdCtrlsRes
{
public:
    // A grey speech bubble.
    static const QImage &NotesIcon();
    // Globe for a web address, folder for a file, small diagram for another
    // topic. A link type outside the enum, which only a damaged map file can
    // carry, gets a null image and so draws nothing.
    static QImage LinkIcon(TORBLinkType type);

    static QImage MakeNotesIcon();
    static QImage MakeUrlIcon();
    static QImage MakeFileIcon();
    static QImage MakeNodeIcon();
};
