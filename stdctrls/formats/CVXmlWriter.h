#pragma once
// Writes XML as UTF-8 straight into a device (the map writer's QSaveFile),
// through a buffer of its own, with no document in memory. What it writes is
// always readable: characters XML forbids (control characters other than
// tab, LF and CR, lone surrogates, U+FFFE and U+FFFF) are dropped, text and
// attribute values are escaped, and a CDATA section whose text holds "]]>"
// is split so the reader joins it back. Element and attribute names are the
// caller's ASCII constants. An element without content is written "<x/>".

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

class QIODevice;

class TCVXmlWriter
{
public:
    explicit TCVXmlWriter(QIODevice *device);
    ~TCVXmlWriter();

    TCVXmlWriter(const TCVXmlWriter &) = delete;
    TCVXmlWriter &operator=(const TCVXmlWriter &) = delete;

    // <?xml version="1.0" encoding="UTF-8"?>
    void WriteStartDocument();
    void WriteStartElement(const char *name);
    // Only right after WriteStartElement.
    void WriteAttribute(const char *name, QStringView value);
    void WriteEndElement();
    void WriteTextElement(const char *name, QStringView text);
    void WriteTextElement(const char *name, qint64 number);
    void WriteTextElement(const char *name, const char *ascii);
    void WriteCharacters(QStringView text);
    // One CDATA section (more when the text holds "]]>"); empty text gives
    // an empty section.
    void WriteCDATA(QStringView text);
    void WriteCDATA(QByteArrayView ascii);
    // Closes what is still open and hands the buffer to the device.
    // Raises CVError when the device refused to take it.
    void WriteEndDocument();
    void Flush();

    // The text as it would be written: characters XML forbids removed.
    static QString Sanitized(QStringView text);

private:
    enum TEscape { EscapeText, EscapeAttribute, EscapeCData };
    void CloseStartTag();
    void Append(const char *data, qsizetype size);
    void Append(const char *text);
    void AppendEscaped(QStringView text, TEscape mode);
    void AppendNumber(qint64 number);

    QIODevice *m_device;
    QByteArray m_buffer;
    std::vector<const char *> m_open;
    bool m_startTagOpen = false;
    int m_cdataBrackets = 0; // "]" written at the end of the current CDATA section
};
