#pragma once
// The editor's pictures, drawn in code: the command images (by the image
// index of the command table), the add-document and add-sheet glyphs, the
// notes-pane toggle and the dock title bar's close image.
#include <QIcon>
#include <QPixmap>

namespace DiagramIcons {
// Command image at index, 16 or 32 pixels square; a null icon for -1.
QIcon Command(int index);
QPixmap AddDocument();      // btnAddNewDoc
QPixmap AddSheet();         // btnNewDoc
QPixmap NotesToggle(bool open); // btnBottom: 0 closed (arrow up), 1 open (arrow down)
QPixmap Close(const QColor &ink); // 16 x 16 close image of the dock title bars
} // namespace DiagramIcons
