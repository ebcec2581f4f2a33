#pragma once
// Reads an XML document into a TCVXmlHandler. UTF-8 documents of plain
// structure go through the fast scanner; everything else, and every
// document the scanner refuses, through QXmlStreamReader (namespace
// processing off, so "ap:Map" reads as written), whose verdict and message
// then hold. Nothing is kept but what the handler records.

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;
class QIODevice;
class TCVXmlHandler;

class TCVXmlReader
{
public:
    // Which reader gave the handler the document's events.
    enum TReadBy { ByScanner, ByQt };

    // Raises CVError when the file cannot be opened or is not well-formed
    // (the message names the line and column).
    static TReadBy ReadFile(const QString &fileName, TCVXmlHandler &handler);
    static TReadBy ReadData(const QByteArray &data, TCVXmlHandler &handler);
    // Hands use the whole content of an open file, read once front to back:
    // its pages mapped in place where the system allows, a copy otherwise.
    // The bytes live only during the call.
    static void WithContent(QFile &file, const std::function<void(QByteArrayView)> &use);
    // The general reader only, whatever the document.
    static void ReadWithQt(QIODevice &device, TCVXmlHandler &handler);
};
