#pragma once
// The update list the site publishes: an XML document whose document element
// ("newedition"; its name is not looked at) holds the offered version and its
// package:
//
//   <newedition>
//     <Edition>1.2.0.0</Edition> <Date>2026-12-01</Date> <Note>...</Note>
//     <DownURL>https://.../Corvanta-1.2.zip</DownURL>
//     <SHA256>64 hexadecimal digits of the package</SHA256>   (optional)
//   </newedition>
//
// SHA256 is ours: a list without it is read all the same (its package is
// then taken only over HTTPS or from this machine). Older updaters look
// elements up by name and ignore it, so one list serves both.

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringList>

class CVUpdateList
{
public:
    // Reads the document (its encoding taken from the document itself).
    // false when it is not XML; ErrorMessage() then says why, for the user:
    // the reader's message with its line and column, and what the answer
    // was when it was empty or a web page.
    bool Read(const QByteArray &data);
    QString ErrorMessage() const { return m_error; }

    // Looks up a "\"-separated path like "newedition\Edition". The first
    // part is taken as the root element without checking its name; each later
    // part picks the first child element so named. Returns the last one's
    // text, or "" if any step is missing.
    QString GetXMLNodeText(const QString &path) const;

    // Without the blanks and line breaks around it (a list written over
    // several lines); the text itself is compared exactly.
    QString Edition() const;
    QString Date() const;
    QString Note() const;
    QString DownURL() const;
    // The package's SHA-256 (32 bytes) when the list gives 64 hexadecimal
    // digits (either case, blanks around ignored); empty otherwise.
    QByteArray Sha256() const;
    // The list has a SHA256 element, but not 64 hexadecimal digits in it: a
    // checksum that was meant and cannot be checked (the package is refused,
    // never taken as one without a checksum).
    bool Sha256Unreadable() const;

    // The lines of a note, whatever its line breaks.
    static QStringList NoteLines(const QString &note);

private:
    QDomDocument m_document;
    QString m_error;
};
