/*
 * Checks the whole buffer as UTF-8 first, then parses it in one pass with a moving pointer m_p,
 * sending elements, text, CDATA, comments and processing instructions to a TCVXmlHandler. Parse
 * handles the prolog: byte-order mark, declaration, comments and processing instructions.
 * ParseContent reads from the root start tag until m_open, the stack of open element names, is
 * empty, and ParseMisc checks what follows. Every error goes through Fail, which throws TStop;
 * Parse catches it and returns its result, so no parsing method returns a failure itself. Text and
 * attribute values are passed on as views into the document when nothing in them needs replacing,
 * otherwise as views into the reused buffers m_text and m_attributeText.
 */
#include "CVXmlScanner.h"

#include <cstring>

namespace {

inline bool IsWs(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Character classes of ASCII bytes in names: 1 may start a name, 2 may
// follow; bytes from 0x80 are neither (names beyond ASCII go to the
// general reader).
struct TNameTable
{
    // Indexed by byte value and zero-initialised, so every byte not set below, including all from
    // 0x80, is in neither class.
    unsigned char Class[256] = {};
    // Letters, '_' and ':' get 3 (both bits), so they may start and continue a name; digits, '.'
    // and '-' get only bit 2. The object is constexpr, so the table is filled at compile time.
    constexpr TNameTable()
    {
        for (int c = 'a'; c <= 'z'; ++c)
            Class[c] = 3;
        for (int c = 'A'; c <= 'Z'; ++c)
            Class[c] = 3;
        Class[int('_')] = Class[int(':')] = 3;
        for (int c = '0'; c <= '9'; ++c)
            Class[c] = 2;
        Class[int('.')] = Class[int('-')] = 2;
    }
};
constexpr TNameTable kNames;

inline bool IsNameStart(unsigned char c)
{
    return kNames.Class[c] & 1;
}

inline bool IsNameChar(unsigned char c)
{
    return kNames.Class[c] & 2;
}

// XML 1.0 characters: tab, LF, CR and the ranges that leave out other controls, surrogates and
// U+FFFE/U+FFFF. It is needed for character references, which can name code points the byte check
// never saw.
inline bool IsXmlChar(quint32 cp)
{
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF)
        || (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Encodes cp as one to four UTF-8 bytes. Callers pass only values IsXmlChar accepted, so cp is
// never a surrogate or above 0x10FFFF. Example: 0xE9 gives C3 A9.
void AppendUtf8(std::string &out, quint32 cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

inline bool IsCont(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

} // namespace

// Validates the whole buffer before any parsing, so later steps can treat every byte from 0x80 as
// part of a well-formed sequence. Returns false on C0 controls other than tab, LF and CR, on a
// continuation byte, C0, C1 or F5–FF as a lead, and on truncated or overlong sequences,
// surrogates, values above U+10FFFF and U+FFFE/U+FFFF. An empty buffer returns true.
bool TCVXmlScanner::IsCleanUtf8Xml(QByteArrayView data)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.data());
    const auto *end = p + data.size();
    constexpr quint64 kHigh = 0x8080808080808080ull;
    constexpr quint64 kSpaces = 0x2020202020202020ull;
    while (p < end) {
        // Plain printable ASCII goes sixteen bytes at a time.
        while (end - p >= 16) {
            quint64 w[2];
            std::memcpy(w, p, 16);
            // Each 64-bit word flags any byte with the high bit set or, by the subtract trick, any
            // byte below 0x20. A borrow can also flag a higher byte, but a flag only leaves the
            // fast loop and the byte loop below decides. Tab, LF and CR therefore leave the fast
            // loop too and are passed one at a time.
            if (((w[0] | ((w[0] - kSpaces) & ~w[0]) | w[1] | ((w[1] - kSpaces) & ~w[1])) & kHigh) != 0)
                break;
            p += 16;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;
            ++p;
            continue;
        }
        const qsizetype left = end - p;
        // Two-byte leads start at C2 because C0 and C1 could only encode ASCII in overlong form.
        if (c >= 0xC2 && c <= 0xDF) {
            if (left < 2 || !IsCont(p[1]))
                return false;
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (left < 3 || !IsCont(p[1]) || !IsCont(p[2]))
                return false;
            if (c == 0xE0 && p[1] < 0xA0)
                return false; // overlong
            if (c == 0xED && p[1] > 0x9F)
                return false; // surrogate
            if (c == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))
                return false; // U+FFFE, U+FFFF
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (left < 4 || !IsCont(p[1]) || !IsCont(p[2]) || !IsCont(p[3]))
                return false;
            // F0 with a second byte below 90 would be overlong, and F4 with one above 8F would
            // exceed U+10FFFF.
            if (c == 0xF0 && p[1] < 0x90)
                return false;
            if (c == 0xF4 && p[1] > 0x8F)
                return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

// State is reset before the check so one scanner can be reused for another document. Example: for
// "EF BB BF <?xml version="1.0"?><a/>" it skips the mark, reads the declaration, finds the root's
// '<', reads <a/> as a start and an end, and returns Done. Exceptions from the handler other than
// TStop are not caught here.
TCVXmlScanner::TResult TCVXmlScanner::Parse(QByteArrayView document, TCVXmlHandler &handler)
{
    m_p = document.data();
    m_end = m_p + document.size();
    m_handler = &handler;
    m_open.clear();
    // Bytes that are not UTF-8 may be another encoding the declaration
    // names; the general reader decides.
    if (!IsCleanUtf8Xml(document))
        return Unsupported;
    try {
        if (StartsWith("\xEF\xBB\xBF"))
            m_p += 3;
        // The declaration is taken only when "<?xml" is followed by white space. "<?xml?>" or
        // "<?xml-foo" go on to ParseMisc as processing instructions, where a target of exactly xml
        // is refused.
        if (StartsWith("<?xml") && m_end - m_p > 5 && IsWs(m_p[5]))
            ParseDeclaration();
        ParseMisc(false);
        if (m_p >= m_end || *m_p != '<')
            Fail(Malformed); // no root element
        ParseContent();
        ParseMisc(true);
        if (m_p != m_end)
            Fail(Malformed);
    } catch (const TStop &stop) {
        return stop.Result;
    }
    return Done;
}

bool TCVXmlScanner::StartsWith(const char *text) const
{
    const size_t n = std::strlen(text);
    return size_t(m_end - m_p) >= n && std::memcmp(m_p, text, n) == 0;
}

// Returns whether anything was skipped; start tags and processing instructions use this to require
// a separating blank.
bool TCVXmlScanner::SkipWhitespace()
{
    const char *start = m_p;
    while (m_p < m_end && IsWs(*m_p))
        ++m_p;
    return m_p != start;
}

void TCVXmlScanner::Expect(char c)
{
    if (m_p >= m_end || *m_p != c)
        Fail(Malformed);
    ++m_p;
}

// A byte from 0x80 at the start of a name or right after it gives Unsupported rather than
// Malformed, since the name may go on with non-ASCII letters the general reader accepts. Example:
// "<café>" reads "caf", meets 0xC3 and stops with Unsupported.
QByteArrayView TCVXmlScanner::ReadName()
{
    const char *start = m_p;
    if (m_p >= m_end)
        Fail(Malformed);
    if (static_cast<unsigned char>(*m_p) >= 0x80)
        Fail(Unsupported);
    if (!IsNameStart(static_cast<unsigned char>(*m_p)))
        Fail(Malformed);
    ++m_p;
    while (m_p < m_end && IsNameChar(static_cast<unsigned char>(*m_p)))
        ++m_p;
    if (m_p < m_end && static_cast<unsigned char>(*m_p) >= 0x80)
        Fail(Unsupported);
    return QByteArrayView(start, m_p - start);
}

// Only version 1.0, UTF-8 and the standalone flag are taken here; anything
// else is left to the general reader.
void TCVXmlScanner::ParseDeclaration()
{
    m_p += 5;
    // Reads one optional pseudo-attribute; they are tried in the fixed order version, encoding,
    // standalone. It needs white space and then the name. If either is missing it restores m_p and
    // returns a null view, so the next name can be tried. Once the name has matched, any later
    // syntax problem is Unsupported, which leaves the verdict to the general reader.
    auto pseudoAttribute = [this](const char *name) -> QByteArrayView {
        const char *save = m_p;
        if (!SkipWhitespace() || !StartsWith(name)) {
            m_p = save;
            return {};
        }
        m_p += std::strlen(name);
        SkipWhitespace();
        if (m_p >= m_end || *m_p != '=')
            Fail(Unsupported);
        ++m_p;
        SkipWhitespace();
        if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
            Fail(Unsupported);
        const char quote = *m_p++;
        const char *start = m_p;
        // The value ends at the matching quote; a '<' or '>' ends the scan early, and the quote
        // check below then fails.
        while (m_p < m_end && *m_p != quote && *m_p != '<' && *m_p != '>')
            ++m_p;
        if (m_p >= m_end || *m_p != quote)
            Fail(Unsupported);
        return QByteArrayView(start, m_p++ - start);
    };
    const QByteArrayView version = pseudoAttribute("version");
    // version is required: when it is missing the null view does not equal "1.0".
    if (version != QByteArrayView("1.0"))
        Fail(Unsupported);
    const QByteArrayView encoding = pseudoAttribute("encoding");
    if (!encoding.isNull()) {
        // Compared without regard to case, so "UTF-8" and "utf8" both pass; a missing encoding
        // counts as UTF-8.
        const QByteArray lower = encoding.toByteArray().toLower();
        if (lower != "utf-8" && lower != "utf8")
            Fail(Unsupported);
    }
    const QByteArrayView standalone = pseudoAttribute("standalone");
    if (!standalone.isNull() && standalone != QByteArrayView("yes")
        && standalone != QByteArrayView("no"))
        Fail(Unsupported);
    SkipWhitespace();
    if (!StartsWith("?>"))
        Fail(Unsupported);
    m_p += 2;
}

// Skips white space, comments and processing instructions before or after the root. Before the
// root it returns at the first other '<'. After the root it returns only at the end of the buffer,
// and any element or text there is Malformed. A DOCTYPE is Unsupported before the root and
// Malformed after it.
void TCVXmlScanner::ParseMisc(bool afterRoot)
{
    for (;;) {
        SkipWhitespace();
        if (m_p >= m_end)
            return;
        if (StartsWith("<!--")) {
            ParseComment();
        } else if (StartsWith("<?")) {
            ParseProcessingInstruction();
        } else if (StartsWith("<!DOCTYPE")) {
            if (afterRoot)
                Fail(Malformed);
            Fail(Unsupported);
        } else if (*m_p == '<' && !afterRoot) {
            return; // the root element
        } else {
            Fail(Malformed);
        }
    }
}

// Searches with memchr for the first "--" after "<!--"; it must be followed by '>', so "<!-- a --
// b -->" is Malformed and "<!---->" closes at once. The comment's content is not passed on; the
// handler only learns that a comment occurred.
void TCVXmlScanner::ParseComment()
{
    m_p += 4;
    const char *p = m_p;
    for (;;) {
        p = static_cast<const char *>(std::memchr(p, '-', size_t(m_end - p)));
        if (!p || m_end - p < 2)
            Fail(Malformed);
        if (p[1] == '-') {
            // "--" may only close the comment.
            if (m_end - p < 3 || p[2] != '>')
                Fail(Malformed);
            m_p = p + 3;
            m_handler->Comment();
            return;
        }
        ++p;
    }
}

// Reads the target name and requires white space or an immediate "?>" after it, then skips to the
// first "?>". The body is not checked beyond that and, as with comments, is reported without its
// content.
void TCVXmlScanner::ParseProcessingInstruction()
{
    m_p += 2;
    const QByteArrayView target = ReadName();
    // OR with 0x20 lowercases ASCII letters, so "XML", "Xml" and "xml" are all refused.
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm'
        && (target[2] | 0x20) == 'l')
        Fail(Malformed); // a declaration that is not at the start
    if (!StartsWith("?>") && !SkipWhitespace())
        Fail(Malformed);
    const char *p = m_p;
    for (;;) {
        p = static_cast<const char *>(std::memchr(p, '?', size_t(m_end - p)));
        if (!p || m_end - p < 2)
            Fail(Malformed);
        if (p[1] == '>')
            break;
        ++p;
    }
    m_p = p + 2;
    m_handler->ProcessingInstruction();
}

// The content is everything up to the first "]]>". It is passed with cdata true, straight from the
// document when it holds no CR.
void TCVXmlScanner::ParseCData()
{
    m_p += 9; // "<![CDATA["
    const char *start = m_p;
    const char *p = m_p;
    for (;;) {
        p = static_cast<const char *>(std::memchr(p, ']', size_t(m_end - p)));
        if (!p || m_end - p < 3)
            Fail(Malformed);
        if (p[1] == ']' && p[2] == '>')
            break;
        ++p;
    }
    const QByteArrayView raw(start, p - start);
    m_p = p + 3;
    if (!raw.contains('\r')) {
        m_handler->Characters(raw, true);
        return;
    }
    // Line ends become LF, as in text.
    m_text.clear();
    // CR LF and a lone CR each become one LF: "a\r\nb\rc" becomes "a\nb\nc".
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r') {
            m_text += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
        } else {
            m_text += raw[i];
        }
    }
    m_handler->Characters(QByteArrayView(m_text.data(), qsizetype(m_text.size())), true);
}

// The name must end with ';' within the next 12 bytes, so names of at most 11 bytes are read; a
// longer one is Malformed. The five predefined entities and decimal or hexadecimal character
// references are expanded into out, and m_p ends just past the ';'.
void TCVXmlScanner::ReadReference(std::string &out)
{
    ++m_p; // '&'
    const char *semi = m_p;
    const char *limit = m_p + 12 < m_end ? m_p + 12 : m_end;
    while (semi < limit && *semi != ';')
        ++semi;
    if (semi >= limit)
        Fail(Malformed);
    const QByteArrayView name(m_p, semi - m_p);
    m_p = semi + 1;
    if (name == QByteArrayView("lt")) {
        out += '<';
    } else if (name == QByteArrayView("gt")) {
        out += '>';
    } else if (name == QByteArrayView("amp")) {
        out += '&';
    } else if (name == QByteArrayView("apos")) {
        out += '\'';
    } else if (name == QByteArrayView("quot")) {
        out += '"';
    } else if (name.size() >= 2 && name[0] == '#') {
        // Only a lowercase 'x' marks hexadecimal, so "&#X41;" fails when 'X' is read as a decimal
        // digit.
        const bool hex = name[1] == 'x';
        qsizetype i = hex ? 2 : 1;
        if (i >= name.size())
            Fail(Malformed);
        quint32 cp = 0;
        for (; i < name.size(); ++i) {
            const char c = name[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                Fail(Malformed);
            // The limit is checked after every digit, so cp never goes beyond 0x10FFFF*16+15 and
            // cannot wrap. Example: "&#x1F600;" builds 1, 1F, 1F6, 1F60, 1F600 and appends four
            // UTF-8 bytes.
            cp = cp * (hex ? 16 : 10) + quint32(digit);
            if (cp > 0x10FFFF)
                Fail(Malformed);
        }
        // Refuses references to characters XML forbids, such as "&#0;" or the surrogate
        // "&#xD800;".
        if (!IsXmlChar(cp))
            Fail(Malformed);
        AppendUtf8(out, cp);
    } else {
        Fail(Unsupported); // an entity only a DTD could declare
    }
}

// Reads character data up to the next '<' or the end. While nothing needs replacing it only
// advances p and hands the handler a view of the document. At the first '&' or CR it copies what
// came before into m_text and carries on there, appending each plain stretch, each expanded
// reference and one LF per line end. The view points into the document or into m_text, which the
// next text or CDATA overwrites, so a handler must copy whatever it keeps.
void TCVXmlScanner::ParseText()
{
    const char *start = m_p;
    const char *p = m_p;
    bool plain = true;
    while (p < m_end) {
        const char c = *p;
        if (c == '<')
            break;
        if (c == '&' || c == '\r') {
            if (plain) {
                m_text.assign(start, size_t(p - start));
                plain = false;
            } else {
                m_text.append(start, size_t(p - start));
            }
            if (c == '&') {
                m_p = p;
                ReadReference(m_text);
                p = m_p;
            } else {
                m_text += '\n';
                ++p;
                if (p < m_end && *p == '\n')
                    ++p;
            }
            start = p;
            continue;
        }
        // A literal "]]>" may not stand in text.
        if (c == ']' && m_end - p >= 3 && p[1] == ']' && p[2] == '>')
            Fail(Malformed);
        ++p;
    }
    // Reaching the end here is left to ParseContent, which fails because elements are still open.
    m_p = p;
    if (plain) {
        m_handler->Characters(QByteArrayView(start, p - start), false);
    } else {
        m_text.append(start, size_t(p - start));
        m_handler->Characters(QByteArrayView(m_text.data(), qsizetype(m_text.size())), false);
    }
}

// Reads the name and attributes, then reports the element. Values are first gathered in m_pending.
// A value without references or white-space characters is a direct view into the document. Any
// other value is appended to m_attributeText and recorded by offset, because later appends may
// move that string's storage. The views are built only once the tag is complete, so each stays
// valid for the StartElement call.
void TCVXmlScanner::ParseStartTag()
{
    ++m_p; // '<'
    const QByteArrayView name = ReadName();
    std::vector<TPendingAttribute> &pending = m_pending;
    pending.clear();
    m_attributeText.clear();
    bool empty = false;
    for (;;) {
        const bool hadSpace = SkipWhitespace();
        if (m_p >= m_end)
            Fail(Malformed);
        if (*m_p == '>') {
            ++m_p;
            break;
        }
        if (*m_p == '/') {
            ++m_p;
            Expect('>');
            empty = true;
            break;
        }
        // The name and each attribute must be separated by white space: "<a b='1'c='2'>" is
        // Malformed.
        if (!hadSpace)
            Fail(Malformed);
        const QByteArrayView attrName = ReadName();
        for (const TPendingAttribute &a : pending)
            if (a.Name == attrName)
                Fail(Malformed); // the same attribute twice
        SkipWhitespace();
        Expect('=');
        SkipWhitespace();
        if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
            Fail(Malformed);
        const char quote = *m_p++;
        const char *start = m_p;
        const char *p = m_p;
        bool plain = true;
        qsizetype offset = 0;
        while (p < m_end && *p != quote) {
            const char c = *p;
            if (c == '<')
                Fail(Malformed);
            // A raw tab, LF or CR in a value becomes one blank, while a reference keeps its
            // character because ReadReference appends it directly: "a\r\nb" reads "a b", but
            // "a&#10;b" keeps the LF.
            if (c == '&' || c == '\t' || c == '\n' || c == '\r') {
                if (plain) {
                    // The offset is taken before the first append, so the value's bytes start
                    // there.
                    offset = qsizetype(m_attributeText.size());
                    plain = false;
                }
                m_attributeText.append(start, size_t(p - start));
                if (c == '&') {
                    m_p = p;
                    ReadReference(m_attributeText);
                    p = m_p;
                } else {
                    // Each line end or tab counts as one blank.
                    m_attributeText += ' ';
                    ++p;
                    if (c == '\r' && p < m_end && *p == '\n')
                        ++p;
                }
                start = p;
                continue;
            }
            ++p;
        }
        if (p >= m_end)
            Fail(Malformed);
        if (plain) {
            pending.push_back({attrName, -1, p - start, start});
        } else {
            m_attributeText.append(start, size_t(p - start));
            pending.push_back(
                    {attrName, offset, qsizetype(m_attributeText.size()) - offset, nullptr});
        }
        m_p = p + 1;
    }
    m_attributes.clear();
    for (const TPendingAttribute &a : pending)
        m_attributes.push_back({a.Name, a.Offset < 0
                                                ? QByteArrayView(a.Direct, a.Length)
                                                : QByteArrayView(m_attributeText.data() + a.Offset,
                                                                 a.Length)});
    m_handler->StartElement(name, m_attributes.data(), int(m_attributes.size()));
    // An empty-element tag closes at once and is never pushed. Otherwise the name view, which
    // points into the document and lives as long as Parse runs, goes on m_open for ParseEndTag to
    // match.
    if (empty)
        m_handler->EndElement();
    else
        m_open.push_back(name);
}

// The name must equal the innermost open element byte for byte, and white space may come before
// '>'. Example: "<a><b></a>" fails here because the top of m_open is "b".
void TCVXmlScanner::ParseEndTag()
{
    m_p += 2; // "</"
    const QByteArrayView name = ReadName();
    if (m_open.empty() || m_open.back() != name)
        Fail(Malformed);
    SkipWhitespace();
    Expect('>');
    m_open.pop_back();
    m_handler->EndElement();
}

// Called with m_p on the root's '<'. It returns once the root's end tag has been read, choosing by
// the byte after each '<'; any stretch not starting with '<' is text. A "<!" that opens neither a
// comment nor CDATA is Malformed, and so is running out of input while elements are open.
void TCVXmlScanner::ParseContent()
{
    ParseStartTag();
    while (!m_open.empty()) {
        if (m_p >= m_end)
            Fail(Malformed);
        if (*m_p != '<') {
            ParseText();
            continue;
        }
        // A lone '<' as the last byte fails here before m_p[1] is read.
        if (m_end - m_p < 2)
            Fail(Malformed);
        const char next = m_p[1];
        if (next == '/') {
            ParseEndTag();
        } else if (next == '!') {
            if (StartsWith("<!--"))
                ParseComment();
            else if (StartsWith("<![CDATA["))
                ParseCData();
            else
                Fail(Malformed);
        } else if (next == '?') {
            ParseProcessingInstruction();
        } else {
            ParseStartTag();
        }
    }
}
