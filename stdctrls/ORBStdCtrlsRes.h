#pragma once
// The module's own icons, drawn in code: the notes marker and the three
// hyperlink markers (web address, file, another topic), each 16 x 16 with
// alpha.

#include "CVEngineTypes.h"

#include <QImage>

class TORBStdCtrlsRes
{
public:
    // "resIconWarning": a grey speech bubble with three dots.
    static const QImage &NotesIcon();
    // "RESICONLINK" a globe, "RESICONFILE" a folder, "RESICONNODE" a small
    // diagram, the last two with a link mark. A null image for a kind that
    // no build knows (a damaged map file).
    static QImage LinkIcon(TORBLinkType type);

    static QImage MakeNotesIcon();
    static QImage MakeUrlIcon();
    static QImage MakeFileIcon();
    static QImage MakeNodeIcon();
};
