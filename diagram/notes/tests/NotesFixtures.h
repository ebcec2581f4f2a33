#pragma once
// Small notes as a Windows rich edit control writes them, as this editor
// writes them, and as importers store them; and the pictures inside them,
// made on the fly.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

struct TNotesFixture
{
    const char *Name;
    QString Description; // as stored in the topic
    QString PlainText;   // what the notes show, pictures left out
    int Objects;         // pictures and objects
};

// A 4 x 3 test picture with four colours.
QImage TestImage();
QByteArray Png(const QImage &image);
QByteArray Jpeg(const QImage &image);
// A device-independent bitmap: a BMP file without its 14-byte file header.
QByteArray Dib(const QImage &image);
// A Windows metafile that draws one DIB (StretchDIB), as a rich edit control
// stores a static picture.
QByteArray WmfWithDib(const QByteArray &dib);
// Hex in lines of 128, as rich edit controls write picture data.
QByteArray HexLines(const QByteArray &data);

// The fixture table.
QList<TNotesFixture> NotesFixtures();
