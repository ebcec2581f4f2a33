/*
 * Writes XML to a QIODevice through a byte buffer that is flushed when it reaches kBufferSize and
 * at WriteEndDocument. After WriteStartElement the start tag stays open so attributes can follow.
 * The next content or WriteEndElement closes it, and WriteEndElement writes "/>" if nothing came
 * in between. m_open holds the open element names for the end tags. Text arrives as UTF-16, is
 * cleaned of characters XML cannot hold and is escaped for its context in AppendEscaped; device
 * failures surface as CVError from Flush.
 */
#include "CVXmlWriter.h"

#include "CVError.h"

#include <QIODevice>

#include <cstring>

namespace {

constexpr qsizetype kBufferSize = 256 * 1024;

// XML 1.0 forbids C0 controls other than tab, LF and CR, and the noncharacters U+FFFE and U+FFFF;
// callers deal with surrogates separately.
inline bool IsForbidden(char32_t cp)
{
    if (cp < 0x20)
        return cp != '\t' && cp != '\n' && cp != '\r';
    return cp == 0xFFFE || cp == 0xFFFF;
}

} // namespace

TCVXmlWriter::TCVXmlWriter(QIODevice *device)
    : m_device(device)
{
    m_buffer.reserve(kBufferSize + 64);
}

TCVXmlWriter::~TCVXmlWriter() = default;

// Only this overload and AppendEscaped check the buffer size. Single characters and fixed markup
// go to m_buffer directly and are flushed with the next checked append.
void TCVXmlWriter::Append(const char *data, qsizetype size)
{
    m_buffer.append(data, size);
    if (m_buffer.size() >= kBufferSize)
        Flush();
}

void TCVXmlWriter::Append(const char *text)
{
    Append(text, qsizetype(std::strlen(text)));
}

void TCVXmlWriter::Flush()
{
    if (m_buffer.isEmpty())
        return;
    // With no device the write counts as failed. The buffer is cleared only after a complete
    // write, so its bytes are still there when CVError is raised.
    const qint64 written = m_device ? m_device->write(m_buffer) : -1;
    if (written != m_buffer.size())
        throw CVError(QStringLiteral("写入文件失败：%1")
                              .arg(m_device ? m_device->errorString() : QString()));
    m_buffer.clear();
}

void TCVXmlWriter::WriteStartDocument()
{
    Append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

void TCVXmlWriter::CloseStartTag()
{
    if (m_startTagOpen) {
        m_buffer.append('>');
        m_startTagOpen = false;
    }
}

// The start tag is left without its '>' so WriteAttribute can still add to it.
void TCVXmlWriter::WriteStartElement(const char *name)
{
    CloseStartTag();
    m_buffer.append('<');
    Append(name);
    m_open.push_back(name);
    m_startTagOpen = true;
}

// Belongs right after WriteStartElement or another WriteAttribute, while the start tag is open.
// The value is always quoted with '"'.
void TCVXmlWriter::WriteAttribute(const char *name, QStringView value)
{
    m_buffer.append(' ');
    Append(name);
    m_buffer.append("=\"", 2);
    AppendEscaped(value, EscapeAttribute);
    m_buffer.append('"');
}

// Does nothing when no element is open. Example: WriteStartElement("a") followed by
// WriteEndElement gives "<a/>"; with text in between it gives "<a>x</a>".
void TCVXmlWriter::WriteEndElement()
{
    if (m_open.empty())
        return;
    if (m_startTagOpen) {
        m_buffer.append("/>", 2);
        m_startTagOpen = false;
    } else {
        m_buffer.append("</", 2);
        Append(m_open.back());
        m_buffer.append('>');
    }
    m_open.pop_back();
}

void TCVXmlWriter::WriteTextElement(const char *name, QStringView text)
{
    WriteStartElement(name);
    // Empty text leaves the tag open, so the element is written as "<n/>".
    if (!text.isEmpty()) {
        CloseStartTag();
        AppendEscaped(text, EscapeText);
    }
    WriteEndElement();
}

void TCVXmlWriter::WriteTextElement(const char *name, qint64 number)
{
    WriteStartElement(name);
    // The tag is always closed, since a number has at least one digit: 0 writes "<n>0</n>".
    CloseStartTag();
    AppendNumber(number);
    WriteEndElement();
}

void TCVXmlWriter::WriteTextElement(const char *name, const char *ascii)
{
    WriteStartElement(name);
    // The text is written as is, without escaping or character checks.
    if (*ascii) {
        CloseStartTag();
        Append(ascii);
    }
    WriteEndElement();
}

void TCVXmlWriter::WriteCharacters(QStringView text)
{
    CloseStartTag();
    AppendEscaped(text, EscapeText);
}

void TCVXmlWriter::WriteCDATA(QStringView text)
{
    CloseStartTag();
    m_buffer.append("<![CDATA[", 9);
    // The bracket count starts at zero for each section, so brackets written earlier are not
    // counted.
    m_cdataBrackets = 0;
    AppendEscaped(text, EscapeCData);
    m_buffer.append("]]>", 3);
}

void TCVXmlWriter::WriteCDATA(QByteArrayView ascii)
{
    // Base64 and the like: nothing to check, written in large pieces.
    CloseStartTag();
    m_buffer.append("<![CDATA[", 9);
    // Each piece goes through Append, so large data is written out piece by piece instead of the
    // buffer growing to the whole input.
    for (qsizetype at = 0; at < ascii.size(); at += kBufferSize) {
        const qsizetype n = qMin(kBufferSize, ascii.size() - at);
        Append(ascii.data() + at, n);
    }
    m_buffer.append("]]>", 3);
}

void TCVXmlWriter::WriteEndDocument()
{
    while (!m_open.empty())
        WriteEndElement();
    Flush();
}

// Negates in unsigned arithmetic, so the most negative qint64 works too. The digits come out last
// first and are reversed: -42 collects "24-" and writes "-42". Twenty-four bytes hold the 19
// digits and the sign.
void TCVXmlWriter::AppendNumber(qint64 number)
{
    char digits[24];
    int n = 0;
    quint64 v = number < 0 ? quint64(0) - quint64(number) : quint64(number);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (number < 0)
        digits[n++] = '-';
    char out[24];
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    m_buffer.append(out, n);
}

// Decodes UTF-16 into code points, drops unpaired surrogates and the characters IsForbidden
// refuses, escapes ASCII according to mode and encodes everything else as UTF-8. The size check
// runs once after the whole text, so a long text can take the buffer past kBufferSize before the
// flush.
void TCVXmlWriter::AppendEscaped(QStringView text, TEscape mode)
{
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    char out[8];
    while (p < end) {
        char32_t cp = *p++;
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate counts only as the first half of a pair.
            if (cp <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF)
                cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
            else
                continue;
        }
        // A skipped character leaves m_cdataBrackets unchanged; nothing is written in its place,
        // so brackets on either side of it still count as adjacent.
        if (IsForbidden(cp))
            continue;
        if (cp < 0x80) {
            const char c = char(cp);
            switch (mode) {
            case EscapeText:
                // A raw CR would come back as LF (XML normalises line ends).
                if (c == '\r') {
                    m_buffer.append("&#13;", 5);
                    continue;
                }
                if (c == '&') {
                    m_buffer.append("&amp;", 5);
                    continue;
                }
                if (c == '<') {
                    m_buffer.append("&lt;", 4);
                    continue;
                }
                // '>' is escaped too, so "]]>" never appears in text.
                if (c == '>') {
                    m_buffer.append("&gt;", 4);
                    continue;
                }
                break;
            case EscapeAttribute:
                switch (c) {
                case '&': m_buffer.append("&amp;", 5); continue;
                case '<': m_buffer.append("&lt;", 4); continue;
                case '>': m_buffer.append("&gt;", 4); continue;
                case '"': m_buffer.append("&quot;", 6); continue;
                // Tab, LF and CR are written as references because a reader turns raw ones in
                // attribute values into blanks.
                case '\t': m_buffer.append("&#9;", 4); continue;
                case '\n': m_buffer.append("&#10;", 5); continue;
                case '\r': m_buffer.append("&#13;", 5); continue;
                default: break;
                }
                break;
            case EscapeCData:
                // Example: "a]]>b" is written as "a]]", then "]]><![CDATA[", then ">b", so a
                // reader sees "a]]" and ">b" in two adjacent sections.
                if (c == '>' && m_cdataBrackets >= 2)
                    m_buffer.append("]]><![CDATA[", 12); // "]]>" may not stand in one section
                m_cdataBrackets = c == ']' ? m_cdataBrackets + 1 : 0;
                break;
            }
            m_buffer.append(c);
            continue;
        }
        if (mode == EscapeCData)
            m_cdataBrackets = 0;
        int n;
        if (cp < 0x800) {
            out[0] = char(0xC0 | (cp >> 6));
            out[1] = char(0x80 | (cp & 0x3F));
            n = 2;
        } else if (cp < 0x10000) {
            out[0] = char(0xE0 | (cp >> 12));
            out[1] = char(0x80 | ((cp >> 6) & 0x3F));
            out[2] = char(0x80 | (cp & 0x3F));
            n = 3;
        } else {
            out[0] = char(0xF0 | (cp >> 18));
            out[1] = char(0x80 | ((cp >> 12) & 0x3F));
            out[2] = char(0x80 | ((cp >> 6) & 0x3F));
            out[3] = char(0x80 | (cp & 0x3F));
            n = 4;
        }
        m_buffer.append(out, n);
    }
    if (m_buffer.size() >= kBufferSize)
        Flush();
}

// Returns a copy without the characters AppendEscaped drops (unpaired surrogates, forbidden
// controls, U+FFFE and U+FFFF), with nothing escaped.
QString TCVXmlWriter::Sanitized(QStringView text)
{
    QString out;
    out.reserve(text.size());
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
                out.append(QChar(c));
                out.append(QChar(*p++));
            }
            continue;
        }
        if (!IsForbidden(c))
            out.append(QChar(c));
    }
    return out;
}
