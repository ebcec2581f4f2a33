/*
 * Decides, before gumbo parses a piece of HTML, whether its structure stays within given limits,
 * and otherwise turns it into flat text with line breaks. Check runs TMarkupScanner over the
 * bytes, numbers the tag names with TTagNames, and feeds each token to TOpenElementModel. The
 * model mirrors the tree builder's open elements and formatting list closely enough to count
 * depth, nodes, attributes and formatting entries. The first limit exceeded, or any markup the
 * model does not follow, makes Check answer false. Flatten uses the same scanner and tag classes
 * without a stack, emitting escaped text plus <br> and <p> only.
 */
#include "CVHtmlInputGuard.h"

#include <gumbo.h>

#include <QHash>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <list>
#include <vector>

namespace {

// These are the tokenizer's white-space characters. A vertical tab or any non-ASCII space counts
// as an ordinary character.
inline bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

inline bool IsAsciiAlpha(char c)
{
    // Setting bit 0x20 maps 'A' to 'Z' onto 'a' to 'z' and leaves lower-case letters as they are.
    // Characters that are not letters land outside the range; for example, '@' becomes '`'.
    c = char(c | 0x20);
    return c >= 'a' && c <= 'z';
}

inline char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c | 0x20) : c;
}

// One token of the scanner. From and To bound its bytes, half-open. For tags, Name holds the name,
// and AttributesFrom to AttributesTo bound the text between the name and the closing '>'.
// AttributeCount is the number of attribute names found there.
struct TToken
{
    enum TKind { Text, StartTag, EndTag, Comment, Doctype, Finished };
    TKind Kind = Finished;
    qsizetype From = 0; // the token's bytes
    qsizetype To = 0;
    QByteArray Name; // tags: the lower-case name
    qsizetype AttributesFrom = 0;
    qsizetype AttributesTo = 0;
    int AttributeCount = 0;
};

// Splits markup into text, tags and comments the way the HTML tokenizer
// does, as far as the open elements depend on it.
class TMarkupScanner
{
public:
    // The scanner keeps a pointer into the bytes of html, so the array must outlive the scanner
    // and stay unchanged while it scans.
    explicit TMarkupScanner(const QByteArray &html)
        : m_data(html.constData()), m_size(html.size())
    {
    }

    const char *Data() const { return m_data; }

    // Each call moves m_pos past exactly one token, always by at least one byte, which keeps the
    // loops in Check and Flatten finite. It answers false only at the end of the input, or when
    // the input cuts a tag off.
    bool Next(TToken &token)
    {
        token.Kind = TToken::Finished;
        if (m_pos >= m_size)
            return false;
        const qsizetype start = m_pos;
        token.From = start;
        // Text runs up to the next '<', whatever that '<' begins.
        if (m_data[start] != '<')
            return TextFrom(start, start, token);
        // A '<' that ends the input is text; searching from it again would
        // give an empty token at the same place for ever.
        if (start + 1 >= m_size)
            return TextFrom(start, m_size, token);
        const char c = m_data[start + 1];
        if (c == '!') {
            if (start + 3 < m_size && m_data[start + 2] == '-' && m_data[start + 3] == '-') {
                m_pos = CommentEnd(start + 4);
                return Emit(TToken::Comment, token);
            }
            m_pos = AfterNext('>', start + 2);
            // The token is a doctype when more than nine bytes long and the seven bytes after "<!"
            // read "doctype" in any case. Any other "<!" runs to the next '>' as a bogus comment.
            // For example, "<!DOCTYPE html>" gives Doctype, and "<!ELEMENT x>" gives Comment.
            const bool doctype = m_pos - start > 9 && QByteArray(m_data + start + 2, 7).toLower() == "doctype";
            return Emit(doctype ? TToken::Doctype : TToken::Comment, token);
        }
        // "<?...>" is read as a comment that runs to the next '>'.
        if (c == '?') {
            m_pos = AfterNext('>', start + 2);
            return Emit(TToken::Comment, token);
        }
        if (c == '/') {
            if (start + 2 >= m_size)
                return TextFrom(start, m_size, token);
            const char d = m_data[start + 2];
            if (IsAsciiAlpha(d)) {
                token.Kind = TToken::EndTag;
                return ParseTag(start + 2, token);
            }
            // "</>" is consumed as a three-byte token with no effect. "</" followed by anything
            // else that is not a letter, as in "</ 3>", becomes a comment that runs to the next
            // '>'.
            m_pos = d == '>' ? start + 3 : AfterNext('>', start + 2);
            return Emit(TToken::Comment, token);
        }
        if (IsAsciiAlpha(c)) {
            token.Kind = TToken::StartTag;
            return ParseTag(start + 1, token);
        }
        // A '<' followed by anything other than a letter, '!', '/' or '?' is plain text, as in "a
        // < b". The search for the next '<' starts after it, so the same '<' is not found again.
        return TextFrom(start, start + 1, token);
    }

    // After the start tag of an element whose content is raw text: the
    // content runs to the element's end tag (returned by Next afterwards).
    void SkipRawText(const QByteArray &name, qsizetype &from, qsizetype &to)
    {
        from = m_pos;
        qsizetype i = m_pos;
        for (;;) {
            const qsizetype lt = Find('<', i);
            if (lt < 0)
                break;
            // The content ends only at "</" plus the element's name, in any case, followed by
            // white space, '/' or '>'. "</titles>" does not end a title, and neither does
            // "</title" at the very end of the input, so the content then runs to the end.
            if (lt + 1 < m_size && m_data[lt + 1] == '/' && TagNameAt(lt + 2, name)) {
                // m_pos stops at the '<' of the end tag, so the next Next call returns that end
                // tag and the model closes the element.
                to = m_pos = lt;
                return;
            }
            i = lt + 1;
        }
        to = m_pos = m_size;
    }

    // Script content ends at </script too, except after "<!--<script>",
    // where the tokenizer reads a nested script's end tag as text until the
    // next "</script" or "-->": its escape states are followed here.
    void SkipScriptData(qsizetype &from, qsizetype &to)
    {
        static const QByteArray script = QByteArrayLiteral("script");
        // Data is ordinary script text, Escaped follows "<!--", and DoubleEscaped follows
        // "<script" inside an escape. dashes counts the run of '-' just read, so that a '>' after
        // two or more of them ("-->") takes either escaped state back to Data.
        enum { Data, Escaped, DoubleEscaped } state = Data;
        int dashes = 0;
        from = m_pos;
        qsizetype i = m_pos;
        while (i < m_size) {
            const char c = m_data[i];
            if (c == '-') {
                ++dashes;
                ++i;
                continue;
            }
            const int dashesBefore = dashes;
            dashes = 0;
            if (c == '>') {
                if (state != Data && dashesBefore >= 2)
                    state = Data;
                ++i;
                continue;
            }
            if (c != '<') {
                ++i;
                continue;
            }
            // In the Data and Escaped states, "</script" followed by white space, '/' or '>' ends
            // the content. m_pos stops at its '<' so that Next returns the end tag.
            if (state != DoubleEscaped && TagNameAt(i + 2, script) && i + 1 < m_size && m_data[i + 1] == '/') {
                to = m_pos = i;
                return;
            }
            if (state == Data && i + 3 < m_size && m_data[i + 1] == '!' && m_data[i + 2] == '-'
                && m_data[i + 3] == '-') {
                state = Escaped;
                // The two dashes of "<!--" count towards "-->". So "<!-->" inside a script returns
                // to Data at once: after i += 4, the '>' sees dashesBefore == 2.
                dashes = 2;
                i += 4;
            } else if (state == Escaped && TagNameAt(i + 1, script)) {
                state = DoubleEscaped;
                // For example, in "<!--<script>x</script>y-->", the inner "</script>" only takes
                // the state back to Escaped, and "-->" then returns it to Data. Only a later
                // "</script" ends the element.
                i += 1 + script.size();
            } else if (state == DoubleEscaped && i + 1 < m_size && m_data[i + 1] == '/'
                       && TagNameAt(i + 2, script)) {
                state = Escaped;
                i += 2 + script.size();
            } else {
                ++i;
            }
        }
        to = m_pos = m_size;
    }

    // After a plaintext start tag, everything left in the input is that element's text.
    void SkipToEnd(qsizetype &from, qsizetype &to)
    {
        from = m_pos;
        to = m_pos = m_size;
    }

private:
    // Answers -1 when from is at or past the end, or when c does not occur in the rest of the
    // input.
    qsizetype Find(char c, qsizetype from) const
    {
        if (from >= m_size)
            return -1;
        const void *hit = std::memchr(m_data + from, c, size_t(m_size - from));
        return hit ? static_cast<const char *>(hit) - m_data : -1;
    }

    // When c does not occur, the answer is the end of the input, so an unterminated construct
    // swallows the rest.
    qsizetype AfterNext(char c, qsizetype from) const
    {
        const qsizetype at = Find(c, from);
        return at < 0 ? m_size : at + 1;
    }

    // Does the lower-case name stand at `at`, followed by white space, '/' or '>'?
    bool TagNameAt(qsizetype at, const QByteArray &name) const
    {
        // At least one byte must follow the name, so a name that ends exactly at the end of the
        // input never matches.
        const qsizetype after = at + name.size();
        if (after >= m_size)
            return false;
        for (qsizetype k = 0; k < name.size(); ++k) {
            if (AsciiLower(m_data[at + k]) != name.at(k))
                return false;
        }
        return IsSpace(m_data[after]) || m_data[after] == '/' || m_data[after] == '>';
    }

    // Text from start to the next '<' at or after searchFrom.
    bool TextFrom(qsizetype start, qsizetype searchFrom, TToken &token)
    {
        const qsizetype lt = Find('<', searchFrom);
        m_pos = lt < 0 ? m_size : lt;
        token.From = start;
        return Emit(TToken::Text, token);
    }

    bool Emit(TToken::TKind kind, TToken &token)
    {
        token.Kind = kind;
        token.To = m_pos;
        return true;
    }

    // A comment ends at "-->", "--!>" or right away for "<!-->" and "<!--->".
    qsizetype CommentEnd(qsizetype i) const
    {
        // i is just past "<!--".
        if (i < m_size && m_data[i] == '>')
            return i + 1;
        if (i + 1 < m_size && m_data[i] == '-' && m_data[i + 1] == '>')
            return i + 2;
        for (;;) {
            const qsizetype dash = Find('-', i);
            if (dash < 0)
                return m_size;
            if (dash + 1 < m_size && m_data[dash + 1] == '-') {
                // A run of two or more dashes may be followed by '>' or "!>". A longer run still
                // counts, so "<!-- a --->" ends right after its '>'. A lone '-', or a run followed
                // by anything else, resumes the search after it.
                qsizetype j = dash + 2;
                while (j < m_size && m_data[j] == '-')
                    ++j;
                if (j < m_size && m_data[j] == '>')
                    return j + 1;
                if (j + 1 < m_size && m_data[j] == '!' && m_data[j + 1] == '>')
                    return j + 2;
                i = j;
            } else {
                i = dash + 1;
            }
        }
    }

    // A tag whose name starts at i. At the end of the input inside a tag, the
    // tokenizer drops the tag: so do we (and stop).
    bool ParseTag(qsizetype i, TToken &token)
    {
        const qsizetype nameFrom = i;
        while (i < m_size && !IsSpace(m_data[i]) && m_data[i] != '/' && m_data[i] != '>')
            ++i;
        // The name runs to white space, '/' or '>', so "<br/>" has the name "br". It is
        // lower-cased because TTagNames numbers lower-case names and TagNameAt compares against a
        // lower-case name.
        token.Name = QByteArray(m_data + nameFrom, i - nameFrom).toLower();
        token.AttributesFrom = i;
        token.AttributeCount = 0;
        for (;;) {
            // A self-closing '/' means nothing to HTML elements: skipped like a blank.
            while (i < m_size && (IsSpace(m_data[i]) || m_data[i] == '/'))
                ++i;
            if (i >= m_size)
                return Drop();
            if (m_data[i] == '>') {
                token.AttributesTo = i;
                m_pos = i + 1;
                token.To = m_pos;
                return true;
            }
            // Every name found counts as one attribute, repeated names included. The model limits
            // this count per tag and over the whole input.
            ++token.AttributeCount;
            ++i; // the first character of a name may be anything, even '='
            while (i < m_size && !IsSpace(m_data[i]) && m_data[i] != '/' && m_data[i] != '>' && m_data[i] != '=')
                ++i;
            while (i < m_size && IsSpace(m_data[i]))
                ++i;
            // A value follows '=' after optional white space. A quoted value runs to the same
            // quote character, with no escape. An unquoted value runs to white space or '>', so
            // '/' belongs to it, as in href=a/b.
            if (i < m_size && m_data[i] == '=') {
                ++i;
                while (i < m_size && IsSpace(m_data[i]))
                    ++i;
                if (i >= m_size)
                    return Drop();
                if (m_data[i] == '"' || m_data[i] == '\'') {
                    const qsizetype close = Find(m_data[i], i + 1);
                    if (close < 0)
                        return Drop();
                    i = close + 1;
                } else {
                    while (i < m_size && !IsSpace(m_data[i]) && m_data[i] != '>')
                        ++i;
                }
            }
        }
    }

    // m_pos goes to the end, so the cut-off tag yields no token and the caller's loop ends.
    bool Drop()
    {
        m_pos = m_size;
        return false;
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// Tag numbers: gumbo's own for the tags it knows, further numbers for others
// (each distinct name its own, so that end tags match only their elements).
class TTagNames
{
public:
    // Known names keep gumbo's number, so they index TTagClasses directly. Every other name gets a
    // number past GUMBO_TAG_LAST: the first new name gets GUMBO_TAG_LAST + 1, the next gets + 2,
    // and a name seen again gets its earlier number. Numbers hold only within one instance, and
    // Check and Flatten each make their own.
    int Id(const QByteArray &name)
    {
        const GumboTag known = gumbo_tagn_enum(name.constData(), unsigned(name.size()));
        if (known != GUMBO_TAG_UNKNOWN)
            return int(known);
        auto it = m_others.constFind(name);
        if (it != m_others.constEnd())
            return it.value();
        const int id = int(GUMBO_TAG_LAST) + 1 + int(m_others.size());
        m_others.insert(name, id);
        return id;
    }

private:
    QHash<QByteArray, int> m_others;
};

// Bit flags, combined per tag in TTagClasses. One tag may carry several; td, for example, is
// Special, ScopeMarker, FormattingMarker and NoReconstruct at once.
enum TTagClass : unsigned {
    Void = 1u << 0,
    RawText = 1u << 1,
    Formatting = 1u << 2,
    Special = 1u << 3,
    ScopeMarker = 1u << 4, // bounds the default scope (and the list and button ones)
    TableMarker = 1u << 5,
    ClosesP = 1u << 6,
    NoReconstruct = 1u << 7,
    FormattingMarker = 1u << 8,
    Heading = 1u << 9,
    TableSection = 1u << 10,
    ScopedEnd = 1u << 11,
    ImpliedEnd = 1u << 12,
};

class TTagClasses
{
public:
    TTagClasses()
    {
        auto set = [this](std::initializer_list<GumboTag> tags, unsigned cls) {
            for (GumboTag tag : tags)
                m_classes[tag] |= cls;
        };
        set({GUMBO_TAG_AREA, GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_BR,
             GUMBO_TAG_COL, GUMBO_TAG_EMBED, GUMBO_TAG_FRAME, GUMBO_TAG_HR, GUMBO_TAG_IMAGE, GUMBO_TAG_IMG,
             GUMBO_TAG_INPUT, GUMBO_TAG_KEYGEN, GUMBO_TAG_LINK, GUMBO_TAG_META, GUMBO_TAG_PARAM,
             GUMBO_TAG_SOURCE, GUMBO_TAG_TRACK, GUMBO_TAG_WBR, GUMBO_TAG_ISINDEX, GUMBO_TAG_MENUITEM},
            Void);
        set({GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE, GUMBO_TAG_XMP, GUMBO_TAG_IFRAME, GUMBO_TAG_NOEMBED,
             GUMBO_TAG_NOFRAMES, GUMBO_TAG_TEXTAREA, GUMBO_TAG_TITLE},
            RawText);
        set({GUMBO_TAG_A, GUMBO_TAG_B, GUMBO_TAG_BIG, GUMBO_TAG_CODE, GUMBO_TAG_EM, GUMBO_TAG_FONT,
             GUMBO_TAG_I, GUMBO_TAG_NOBR, GUMBO_TAG_S, GUMBO_TAG_SMALL, GUMBO_TAG_STRIKE, GUMBO_TAG_STRONG,
             GUMBO_TAG_TT, GUMBO_TAG_U},
            Formatting);
        set({GUMBO_TAG_ADDRESS, GUMBO_TAG_APPLET, GUMBO_TAG_AREA, GUMBO_TAG_ARTICLE, GUMBO_TAG_ASIDE,
             GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BODY,
             GUMBO_TAG_BR, GUMBO_TAG_BUTTON, GUMBO_TAG_CAPTION, GUMBO_TAG_CENTER, GUMBO_TAG_COL,
             GUMBO_TAG_COLGROUP, GUMBO_TAG_DD, GUMBO_TAG_DETAILS, GUMBO_TAG_DIR,
             GUMBO_TAG_DIV, GUMBO_TAG_DL, GUMBO_TAG_DT, GUMBO_TAG_EMBED, GUMBO_TAG_FIELDSET,
             GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE, GUMBO_TAG_FOOTER, GUMBO_TAG_FORM, GUMBO_TAG_FRAME,
             GUMBO_TAG_FRAMESET, GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4, GUMBO_TAG_H5,
             GUMBO_TAG_H6, GUMBO_TAG_HEAD, GUMBO_TAG_HEADER, GUMBO_TAG_HGROUP, GUMBO_TAG_HR, GUMBO_TAG_HTML,
             GUMBO_TAG_IFRAME, GUMBO_TAG_IMG, GUMBO_TAG_INPUT, GUMBO_TAG_ISINDEX, GUMBO_TAG_LI,
             GUMBO_TAG_LINK, GUMBO_TAG_LISTING, GUMBO_TAG_MAIN, GUMBO_TAG_MARQUEE, GUMBO_TAG_MENU,
             GUMBO_TAG_META, GUMBO_TAG_NAV, GUMBO_TAG_NOEMBED, GUMBO_TAG_NOFRAMES, GUMBO_TAG_NOSCRIPT,
             GUMBO_TAG_OBJECT, GUMBO_TAG_OL, GUMBO_TAG_P, GUMBO_TAG_PARAM, GUMBO_TAG_PLAINTEXT,
             GUMBO_TAG_PRE, GUMBO_TAG_SCRIPT, GUMBO_TAG_SECTION, GUMBO_TAG_SELECT, GUMBO_TAG_SOURCE,
             GUMBO_TAG_STYLE, GUMBO_TAG_SUMMARY, GUMBO_TAG_TABLE, GUMBO_TAG_TBODY, GUMBO_TAG_TD,
             GUMBO_TAG_TEMPLATE, GUMBO_TAG_TEXTAREA, GUMBO_TAG_TFOOT, GUMBO_TAG_TH, GUMBO_TAG_THEAD,
             GUMBO_TAG_TITLE, GUMBO_TAG_TR, GUMBO_TAG_TRACK, GUMBO_TAG_UL, GUMBO_TAG_WBR, GUMBO_TAG_XMP,
             GUMBO_TAG_KEYGEN, GUMBO_TAG_IMAGE},
            Special);
        // End tags that close their element when it is in scope, whatever
        // stands above it (others stop at any special element).
        set({GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE, GUMBO_TAG_ASIDE, GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BUTTON,
             GUMBO_TAG_CENTER, GUMBO_TAG_DETAILS, GUMBO_TAG_DIR, GUMBO_TAG_DIV, GUMBO_TAG_DL,
             GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE, GUMBO_TAG_FOOTER, GUMBO_TAG_HEADER,
             GUMBO_TAG_HGROUP, GUMBO_TAG_LISTING, GUMBO_TAG_MAIN, GUMBO_TAG_MENU, GUMBO_TAG_NAV, GUMBO_TAG_OL,
             GUMBO_TAG_PRE, GUMBO_TAG_SECTION, GUMBO_TAG_SUMMARY, GUMBO_TAG_UL, GUMBO_TAG_LI, GUMBO_TAG_DD,
             GUMBO_TAG_DT, GUMBO_TAG_APPLET, GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_SCRIPT,
             GUMBO_TAG_STYLE, GUMBO_TAG_XMP, GUMBO_TAG_IFRAME, GUMBO_TAG_NOEMBED, GUMBO_TAG_NOFRAMES,
             GUMBO_TAG_TEXTAREA, GUMBO_TAG_TITLE, GUMBO_TAG_PLAINTEXT},
            ScopedEnd);
        set({GUMBO_TAG_APPLET, GUMBO_TAG_CAPTION, GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TD,
             GUMBO_TAG_TH, GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_TEMPLATE},
            ScopeMarker);
        set({GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TEMPLATE}, TableMarker);
        set({GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE, GUMBO_TAG_ASIDE, GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_CENTER,
             GUMBO_TAG_DETAILS, GUMBO_TAG_DIR, GUMBO_TAG_DIV, GUMBO_TAG_DL, GUMBO_TAG_FIELDSET,
             GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE, GUMBO_TAG_FOOTER, GUMBO_TAG_HEADER, GUMBO_TAG_HGROUP,
             GUMBO_TAG_MAIN, GUMBO_TAG_MENU, GUMBO_TAG_NAV, GUMBO_TAG_OL, GUMBO_TAG_P, GUMBO_TAG_SECTION,
             GUMBO_TAG_SUMMARY, GUMBO_TAG_UL, GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4,
             GUMBO_TAG_H5, GUMBO_TAG_H6, GUMBO_TAG_PRE, GUMBO_TAG_LISTING, GUMBO_TAG_FORM,
             GUMBO_TAG_PLAINTEXT, GUMBO_TAG_HR, GUMBO_TAG_XMP, GUMBO_TAG_LI, GUMBO_TAG_DD, GUMBO_TAG_DT},
            ClosesP);
        // Start tags after which the tree builder does not reopen formatting
        // elements; every other one (and every text) may reopen them.
        set({GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE, GUMBO_TAG_ASIDE, GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_CENTER,
             GUMBO_TAG_DETAILS, GUMBO_TAG_DIR, GUMBO_TAG_DIV, GUMBO_TAG_DL, GUMBO_TAG_FIELDSET,
             GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE, GUMBO_TAG_FOOTER, GUMBO_TAG_HEADER, GUMBO_TAG_HGROUP,
             GUMBO_TAG_MAIN, GUMBO_TAG_MENU, GUMBO_TAG_NAV, GUMBO_TAG_OL, GUMBO_TAG_P, GUMBO_TAG_SECTION,
             GUMBO_TAG_SUMMARY, GUMBO_TAG_UL, GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4,
             GUMBO_TAG_H5, GUMBO_TAG_H6, GUMBO_TAG_PRE, GUMBO_TAG_LISTING, GUMBO_TAG_FORM, GUMBO_TAG_LI,
             GUMBO_TAG_DD, GUMBO_TAG_DT, GUMBO_TAG_PLAINTEXT, GUMBO_TAG_TABLE, GUMBO_TAG_HR,
             GUMBO_TAG_TEXTAREA, GUMBO_TAG_IFRAME, GUMBO_TAG_NOEMBED, GUMBO_TAG_NOFRAMES, GUMBO_TAG_BASE,
             GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_LINK, GUMBO_TAG_META, GUMBO_TAG_SCRIPT,
             GUMBO_TAG_STYLE, GUMBO_TAG_TEMPLATE, GUMBO_TAG_TITLE, GUMBO_TAG_HTML, GUMBO_TAG_BODY,
             GUMBO_TAG_HEAD, GUMBO_TAG_FRAMESET, GUMBO_TAG_CAPTION, GUMBO_TAG_COL, GUMBO_TAG_COLGROUP,
             GUMBO_TAG_FRAME, GUMBO_TAG_TBODY, GUMBO_TAG_TD, GUMBO_TAG_TFOOT, GUMBO_TAG_TH,
             GUMBO_TAG_THEAD, GUMBO_TAG_TR},
            NoReconstruct);
        set({GUMBO_TAG_TD, GUMBO_TAG_TH, GUMBO_TAG_CAPTION, GUMBO_TAG_APPLET, GUMBO_TAG_MARQUEE,
             GUMBO_TAG_OBJECT, GUMBO_TAG_TEMPLATE},
            FormattingMarker);
        set({GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6}, Heading);
        set({GUMBO_TAG_TBODY, GUMBO_TAG_THEAD, GUMBO_TAG_TFOOT}, TableSection);
        set({GUMBO_TAG_DD, GUMBO_TAG_DT, GUMBO_TAG_LI, GUMBO_TAG_OPTION, GUMBO_TAG_OPTGROUP, GUMBO_TAG_P,
             GUMBO_TAG_RB, GUMBO_TAG_RP, GUMBO_TAG_RT, GUMBO_TAG_RTC},
            ImpliedEnd);
    }

    // Numbers that TTagNames gives to unknown names lie past GUMBO_TAG_LAST and have no class. An
    // unknown element therefore acts as an ordinary one: not special, not a marker, and it reopens
    // formatting before it.
    bool Is(int tag, unsigned cls) const
    {
        return tag >= 0 && tag < int(GUMBO_TAG_LAST) && (m_classes[tag] & cls) != 0;
    }

private:
    // Indexed by GumboTag and zero-initialized, so a tag that no set() call names has no class.
    unsigned m_classes[GUMBO_TAG_LAST] = {};
};

// Built on first use and shared by every Check and Flatten call. A function-local static is
// initialized only once, even when threads race to it.
const TTagClasses &TagClasses()
{
    static const TTagClasses classes;
    return classes;
}

// Follows the stack of open elements and the list of formatting elements of
// gumbo's tree builder, by the rules of the HTML standard that change their
// size. Where the builder's next step is uncertain it leans towards keeping
// elements open; markup whose handling it does not follow is refused.
class TOpenElementModel
{
public:
    // Keeps references to the limits and to the shared class table, so the limits must outlive the
    // model, as Check's own parameter does.
    explicit TOpenElementModel(const TCVHtmlInputGuard::TLimits &limits)
        : m_limits(limits), m_classes(TagClasses())
    {
    }

    // Counts live elements only: an element removed from the middle of the stack stops counting at
    // once. Check weighs every text by this depth.
    int Depth() const { return m_depth; }
    // A document that starts with <!DOCTYPE html> is parsed in no-quirks
    // mode, where a table closes an open paragraph.
    void SetNoQuirks() { m_noQuirks = true; }

    bool StartTag(int tag, const char *attributes, qsizetype attributesLength, int attributeCount)
    {
        // Attributes are added before any other test, so even a tag that is then ignored still
        // counts towards MaxAllAttributes.
        m_attributes += attributeCount;
        if (attributeCount > m_limits.MaxAttributes || m_attributes > m_limits.MaxAllAttributes)
            return false;
        // Markup the guard does not follow, read flat: svg and math (gumbo
        // fails its own assertions, aborting the program, on some of them
        // inside tables), framesets and templates (whose modes ignore tags
        // that switch the tokenizer elsewhere). Notes have no use for any.
        if (tag == GUMBO_TAG_SVG || tag == GUMBO_TAG_MATH || tag == GUMBO_TAG_FRAMESET
            || tag == GUMBO_TAG_TEMPLATE)
            return false;
        // In a select box the builder ignores most tags, also those that
        // would switch the tokenizer to raw text elsewhere: only options are
        // followed there.
        if (TopmostOf(GUMBO_TAG_SELECT) >= 0 && tag != GUMBO_TAG_OPTION && tag != GUMBO_TAG_OPTGROUP)
            return false;
        if (tag == GUMBO_TAG_HTML || tag == GUMBO_TAG_HEAD || tag == GUMBO_TAG_BODY)
            return true; // made once by the builder; later ones only add attributes

        // The builder closes an open list item before the paragraph.
        if (tag == GUMBO_TAG_LI)
            CloseListItem(GUMBO_TAG_LI, GUMBO_TAG_LI);
        if (tag == GUMBO_TAG_DD || tag == GUMBO_TAG_DT)
            CloseListItem(GUMBO_TAG_DD, GUMBO_TAG_DT);
        // An open p in button scope closes before the new element opens. For example, "<p>a<div>"
        // closes the p and opens the div at the depth the p had.
        if (m_classes.Is(tag, ClosesP))
            CloseP();
        // A heading directly inside a heading closes it, so "<h1><h2>" gives two siblings, not
        // nested headings.
        if (m_classes.Is(tag, Heading) && Top(Heading))
            Pop(int(m_stack.size()) - 1);
        // An option or optgroup closes an option that is still open on top, so consecutive options
        // are siblings.
        if ((tag == GUMBO_TAG_OPTION || tag == GUMBO_TAG_OPTGROUP) && TopIs(GUMBO_TAG_OPTION))
            Pop(int(m_stack.size()) - 1);
        // Inside a select, a new optgroup also closes the optgroup on top.
        if (tag == GUMBO_TAG_OPTGROUP && TopIs(GUMBO_TAG_OPTGROUP) && TopmostOf(GUMBO_TAG_SELECT) >= 0)
            Pop(int(m_stack.size()) - 1);
        // A button inside a button closes the first one when it is in scope, so buttons never nest
        // here.
        if (tag == GUMBO_TAG_BUTTON)
            PopToIfInScope(GUMBO_TAG_BUTTON, TScope::Default);
        if (tag == GUMBO_TAG_TABLE && m_noQuirks)
            CloseP();
        // Ruby annotations close the implied-end elements inside their ruby.
        if (tag == GUMBO_TAG_RB || tag == GUMBO_TAG_RTC || tag == GUMBO_TAG_RP || tag == GUMBO_TAG_RT) {
            const int rubyAt = TopmostOf(GUMBO_TAG_RUBY);
            // The ruby must be in default scope. With a cell or another default marker above it,
            // nothing is closed.
            if (rubyAt >= 0 && !Above(m_defaultMarkers, rubyAt)) {
                while (Top(ImpliedEnd) && !((tag == GUMBO_TAG_RP || tag == GUMBO_TAG_RT) && TopIs(GUMBO_TAG_RTC)))
                    Pop(int(m_stack.size()) - 1);
            }
        }
        // A new a or nobr first closes the one still open.
        if ((tag == GUMBO_TAG_A || tag == GUMBO_TAG_NOBR) && !FormattingEndTag(tag, true))
            return false;
        // Ignore means the builder drops the tag: nothing opens and nothing is counted. Fail comes
        // from a limit reached while making a tbody or tr.
        switch (TableStart(tag)) {
        case TTableStep::Fail:
            return false;
        case TTableStep::Ignore:
            return true;
        case TTableStep::Open:
            break;
        }
        // Reconstruction runs before the new element is counted, so reopened formatting elements
        // sit below it and add to depth and nodes.
        if (!m_classes.Is(tag, NoReconstruct) && !Reconstruct())
            return false;
        // A colgroup holds only cols and closes at anything else, so it is
        // counted but not kept open here; a col gets a colgroup made for it.
        if (m_classes.Is(tag, Void) || tag == GUMBO_TAG_COLGROUP) {
            // Void elements never stay open, so "<br><br>" adds two nodes and no depth.
            m_nodes += tag == GUMBO_TAG_COL ? 2 : 1;
            return m_nodes <= m_limits.MaxNodes;
        }
        // Push may add the element and still answer -1 when depth or nodes pass their limits. The
        // model is then abandoned, because Check stops at the first false.
        const int index = Push(tag);
        if (index < 0)
            return false;
        if (m_classes.Is(tag, Formatting))
            return AddFormatting(tag, index, QByteArray(attributes, attributesLength));
        // Markers enter the list without counting towards MaxFormatting. They bound every search
        // of the list, so formatting opened outside a cell is neither closed nor reopened inside
        // it.
        if (m_classes.Is(tag, FormattingMarker))
            m_formatting.push_back({tag, QByteArray(), index, true});
        return true;
    }

    bool EndTag(int tag)
    {
        // While a select is open, only option, optgroup and select end tags are followed; any
        // other end tag refuses the whole input.
        if (TopmostOf(GUMBO_TAG_SELECT) >= 0) {
            if (tag != GUMBO_TAG_OPTION && tag != GUMBO_TAG_OPTGROUP && tag != GUMBO_TAG_SELECT)
                return false;
            // Passing closeSelect is the only way the select can leave the stack, since Pop
            // otherwise leaves it alone.
            if (tag == GUMBO_TAG_SELECT)
                Pop(TopmostOf(GUMBO_TAG_SELECT), nullptr, true);
            else
                OtherEndTag(tag);
            return true;
        }
        if (tag == GUMBO_TAG_HTML || tag == GUMBO_TAG_BODY || tag == GUMBO_TAG_HEAD)
            return true; // the builder keeps them open
        // The tag counts as a start tag: one node, with formatting reopened before it as before
        // any inline content.
        if (tag == GUMBO_TAG_BR) {
            ++m_nodes; // read as <br>
            return Reconstruct() && m_nodes <= m_limits.MaxNodes;
        }
        // A </p> with no p in button scope makes an empty p, so "</p></p>" adds two nodes.
        if (tag == GUMBO_TAG_P) {
            if (!PopToIfInScope(GUMBO_TAG_P, TScope::Button))
                ++m_nodes; // an empty p is made and closed
            return m_nodes <= m_limits.MaxNodes;
        }
        if (m_classes.Is(tag, Heading)) {
            // Any h1 to h6 end tag closes the most recent heading of any level, so "<h1>a</h2>"
            // closes the h1, unless a default marker stands above it.
            int at = -1;
            for (int h = GUMBO_TAG_H1; h <= GUMBO_TAG_H6; ++h)
                at = std::max(at, TopmostOf(h));
            if (at >= 0 && !Above(m_defaultMarkers, at))
                Pop(at);
            return true;
        }
        if (tag == GUMBO_TAG_FORM) {
            // Only the form leaves the stack; what stands above it stays.
            const int at = TopmostOf(GUMBO_TAG_FORM);
            // For example, in "<form><div></form>" the form is marked dead and depth drops by one
            // while the div stays open.
            if (at >= 0 && !Above(m_defaultMarkers, at))
                RemoveFromMiddle(at);
            return true;
        }
        if (m_classes.Is(tag, Formatting))
            return FormattingEndTag(tag, false);
        const bool tableTag = tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH || tag == GUMBO_TAG_TR
            || tag == GUMBO_TAG_TABLE || tag == GUMBO_TAG_CAPTION || tag == GUMBO_TAG_COLGROUP
            || m_classes.Is(tag, TableSection);
        // gumbo looks for applet, marquee and object only up to a table.
        const bool tableScope = tableTag || tag == GUMBO_TAG_APPLET || tag == GUMBO_TAG_MARQUEE
            || tag == GUMBO_TAG_OBJECT;
        if (tableScope || m_classes.Is(tag, ScopedEnd)) {
            // at is -1 when no such element is open; the max of the cell and caption positions is
            // then also compared against -1 and PopToIfInScope does nothing.
            const int at = TopmostOf(tag);
            // Closing a cell, a caption, an applet, a marquee or an object
            // drops the formatting elements opened inside it (once, for the
            // one closed; those closed along with it keep their markers).
            const bool closesMarker = m_classes.Is(tag, FormattingMarker)
                || std::max({TopmostOf(GUMBO_TAG_TD), TopmostOf(GUMBO_TAG_TH), TopmostOf(GUMBO_TAG_CAPTION)}) > at;
            // Table-scope tags are looked for up to the nearest html, table or template. An li is
            // looked for up to a list marker, and any other tag up to a default marker. When the
            // element is not in scope, nothing changes.
            if (PopToIfInScope(tag, tableScope            ? TScope::Table
                                   : tag == GUMBO_TAG_LI ? TScope::ListItem
                                                         : TScope::Default)
                && tableScope && closesMarker)
                ClearFormattingToLastMarker();
            return true;
        }
        OtherEndTag(tag);
        return true;
    }

    // Each text token is one node, and it may reopen formatting elements that something else
    // closed. Check tallies its cost separately.
    bool Text()
    {
        ++m_nodes;
        return Reconstruct() && m_nodes <= m_limits.MaxNodes;
    }

    // Also used for script and raw-text content: one node that never reopens formatting.
    bool Comment()
    {
        ++m_nodes;
        return m_nodes <= m_limits.MaxNodes;
    }

private:
    // One entry of the formatting list: either a formatting element with its attribute text, which
    // decides which entries count as identical, or a marker, which has no attributes.
    struct TFormatting
    {
        int Tag;
        QByteArray Attributes;
        int Open; // its element's index in the stack, -1 once closed (reopenable)
        bool Marker;
    };
    using TFormattingList = std::list<TFormatting>;

    // One entry of the stack. When HasFormatting is set, Formatting points at the element's entry
    // in the list; a std::list keeps that iterator valid while other entries are added or erased.
    struct TOpen
    {
        int Tag;
        bool Dead; // removed from the middle of the stack
        bool HasFormatting;
        TFormattingList::iterator Formatting;
    };

    bool TopIs(int tag) const { return !m_stack.empty() && m_stack.back().Tag == tag; }
    bool Top(unsigned cls) const { return !m_stack.empty() && m_classes.Is(m_stack.back().Tag, cls); }

    // Constant time through m_positions, which keeps each tag's open indexes in ascending order;
    // Forget removes them as elements close.
    int TopmostOf(int tag) const
    {
        if (tag < 0 || tag >= int(m_positions.size()) || m_positions[tag].empty())
            return -1;
        return m_positions[tag].back();
    }

    // Does one of the (live) elements listed stand above index at?
    bool Above(const std::vector<int> &indexes, int at) const
    {
        // Every scope list holds ascending indexes, so the walk from the back stops at the first
        // index that is not above at. Dead elements stay in these lists until they are popped, and
        // are skipped here.
        for (auto it = indexes.rbegin(); it != indexes.rend() && *it > at; ++it) {
            if (!m_stack[size_t(*it)].Dead)
                return true;
        }
        return false;
    }

    // The new index goes into its tag's positions and into every scope list it belongs to. The
    // list and button scopes hold all default markers plus ol and ul, or button, respectively.
    int Push(int tag)
    {
        const int index = int(m_stack.size());
        m_stack.push_back({tag, false, false, TFormattingList::iterator()});
        if (tag >= int(m_positions.size()))
            m_positions.resize(size_t(tag) + 1);
        m_positions[tag].push_back(index);
        if (m_classes.Is(tag, ScopeMarker))
            m_defaultMarkers.push_back(index);
        // A nested ol or ul therefore hides an outer li from an li end tag.
        if (m_classes.Is(tag, ScopeMarker) || tag == GUMBO_TAG_OL || tag == GUMBO_TAG_UL)
            m_listMarkers.push_back(index);
        if (m_classes.Is(tag, ScopeMarker) || tag == GUMBO_TAG_BUTTON)
            m_buttonMarkers.push_back(index);
        if (m_classes.Is(tag, TableMarker))
            m_tableMarkers.push_back(index);
        if (m_classes.Is(tag, Special))
            m_specials.push_back(index);
        ++m_depth;
        ++m_nodes;
        if (m_depth > m_limits.MaxDepth || m_nodes > m_limits.MaxNodes)
            return -1;
        return index;
    }

    // Pops every element from the top down to and including index. Only the
    // select box's own end tag (closeSelect) may close a select box.
    void Pop(int index, const TFormattingList::iterator *closing = nullptr, bool closeSelect = false)
    {
        // Nothing is popped when an open select stands at or above index.
        if (!closeSelect && TopmostOf(GUMBO_TAG_SELECT) >= index)
            return;
        while (int(m_stack.size()) > index) {
            const int at = int(m_stack.size()) - 1;
            // Dead elements were already forgotten when they were marked, so for them only the
            // scope entries are trimmed.
            const TOpen open = m_stack.back();
            m_stack.pop_back();
            TrimIndexes(at);
            if (open.Dead)
                continue;
            Forget(open, at);
            if (open.HasFormatting) {
                // Only the entry of the element closed by its own end tag leaves the list. Every
                // other formatting element popped on the way stays listed with Open -1, so
                // Reconstruct opens it again. For example, "<b><i>x</b>y" closes both at </b> and
                // reopens i before y.
                if (closing && open.Formatting == *closing) {
                    m_formatting.erase(open.Formatting);
                    --m_formattingCount;
                } else {
                    open.Formatting->Open = -1;
                }
            }
        }
        DropDeadTop();
    }

    void RemoveFromMiddle(int index)
    {
        // The top element is popped normally. A deeper one is only marked Dead, which keeps every
        // index above it valid.
        if (index == int(m_stack.size()) - 1) {
            Pop(index);
            return;
        }
        TOpen &open = m_stack[size_t(index)];
        open.Dead = true;
        Forget(open, index);
    }

    void Forget(const TOpen &open, int at)
    {
        // Depth counts live elements only. positions.back() equals at because callers only remove
        // the topmost element of a tag.
        --m_depth;
        std::vector<int> &positions = m_positions[size_t(open.Tag)];
        if (!positions.empty() && positions.back() == at)
            positions.pop_back();
    }

    void TrimIndexes(int at)
    {
        // Drops scope entries at or above at. Called with each index as it is popped, it keeps
        // every scope list within the stack.
        for (std::vector<int> *indexes :
             {&m_defaultMarkers, &m_listMarkers, &m_buttonMarkers, &m_tableMarkers, &m_specials}) {
            while (!indexes->empty() && indexes->back() >= at)
                indexes->pop_back();
        }
    }

    void DropDeadTop()
    {
        // Dead entries that reach the top are removed together with their scope entries, so the
        // stack never ends in a dead element after Pop.
        while (!m_stack.empty() && m_stack.back().Dead) {
            m_stack.pop_back();
            TrimIndexes(int(m_stack.size()));
        }
    }

    enum class TScope { Default, ListItem, Button, Table };

    const std::vector<int> &Markers(TScope scope) const
    {
        switch (scope) {
        case TScope::ListItem:
            return m_listMarkers;
        case TScope::Button:
            return m_buttonMarkers;
        case TScope::Table:
            return m_tableMarkers;
        default:
            return m_defaultMarkers;
        }
    }

    bool PopToIfInScope(int tag, TScope scope, bool closeSelect = false)
    {
        const int at = TopmostOf(tag);
        // Answers whether anything was popped. PopToIfInScope(P) is CloseP's test, and EndTag uses
        // the answer to count an empty p.
        if (at < 0 || Above(Markers(scope), at))
            return false;
        Pop(at, nullptr, closeSelect);
        return true;
    }

    // A p is looked for in button scope: a button, or any default marker, standing above it keeps
    // it open.
    void CloseP() { PopToIfInScope(GUMBO_TAG_P, TScope::Button); }

    void CloseListItem(int first, int second)
    {
        // Walks down from the top. The nearest matching item is popped with everything above it,
        // but a special element other than address, div or p stops the search. So "<li><ul><li>"
        // nests the second li.
        for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
            const TOpen &open = m_stack[size_t(i)];
            if (open.Dead)
                continue;
            if (open.Tag == first || open.Tag == second) {
                Pop(i);
                return;
            }
            if (m_classes.Is(open.Tag, Special) && open.Tag != GUMBO_TAG_ADDRESS && open.Tag != GUMBO_TAG_DIV
                && open.Tag != GUMBO_TAG_P)
                return;
        }
    }

    enum class TTableStep { Open, Ignore, Fail };

    // Table structure: cells, rows and sections close one another, the
    // builder makes the missing tbody and tr, and outside a table it ignores
    // them.
    TTableStep TableStart(int tag)
    {
        const bool cell = tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH;
        const bool row = tag == GUMBO_TAG_TR;
        const bool section = m_classes.Is(tag, TableSection);
        const bool tableLevel = tag == GUMBO_TAG_CAPTION || tag == GUMBO_TAG_COLGROUP || tag == GUMBO_TAG_COL;
        const int tableAt = TopmostOf(GUMBO_TAG_TABLE);
        const int cellAt = std::max(TopmostOf(GUMBO_TAG_TD), TopmostOf(GUMBO_TAG_TH));
        if (!cell && !row && !section && !tableLevel) {
            // A table starts inside a cell or caption; anywhere else in a
            // table it ends that table first.
            if (tag == GUMBO_TAG_TABLE && tableAt >= 0 && cellAt < tableAt
                && TopmostOf(GUMBO_TAG_CAPTION) < tableAt)
                Pop(tableAt);
            return TTableStep::Open;
        }
        // Cells, rows, sections, caption, colgroup and col outside any table add no node and no
        // depth.
        if (tableAt < 0)
            return TTableStep::Ignore;
        // An open cell of this table closes first, together with the formatting opened inside it.
        if (cellAt > tableAt) {
            Pop(cellAt);
            ClearFormattingToLastMarker();
        }
        const int rowAt = TopmostOf(GUMBO_TAG_TR);
        if (rowAt > tableAt) {
            // A cell in a row keeps the row and closes only what stands above it, so
            // "<tr><td>a<td>b" gives two sibling cells.
            if (cell) {
                Pop(rowAt + 1);
                return TTableStep::Open;
            }
            Pop(rowAt);
        }
        int sectionAt = -1;
        for (int s : {GUMBO_TAG_TBODY, GUMBO_TAG_THEAD, GUMBO_TAG_TFOOT})
            sectionAt = std::max(sectionAt, TopmostOf(s));
        // Inside a section, a row opens in the section, and a cell first gets a tr made for it. A
        // section, caption, colgroup or col closes the section.
        if (sectionAt > tableAt) {
            if (section || tableLevel) {
                Pop(sectionAt);
            } else {
                Pop(sectionAt + 1);
                return !cell || Push(GUMBO_TAG_TR) >= 0 ? TTableStep::Open : TTableStep::Fail;
            }
        }
        const bool closesCaption = TopmostOf(GUMBO_TAG_CAPTION) > tableAt;
        // Directly in the table, a cell gets a tbody and a tr, and a row gets a tbody. So
        // "<table><td>" ends four elements deep.
        Pop(tableAt + 1);
        if (closesCaption)
            ClearFormattingToLastMarker();
        bool ok = true;
        if (cell)
            ok = Push(GUMBO_TAG_TBODY) >= 0 && Push(GUMBO_TAG_TR) >= 0;
        else if (row)
            ok = Push(GUMBO_TAG_TBODY) >= 0;
        return ok ? TTableStep::Open : TTableStep::Fail;
    }

    void OtherEndTag(int tag)
    {
        // Any other end tag closes its topmost element only when no special element stands above
        // it. "<span><div></span>" leaves both open, since div is special.
        const int at = TopmostOf(tag);
        if (at >= 0 && !Above(m_specials, at))
            Pop(at);
    }

    bool FormattingEndTag(int tag, bool beforeStartTag)
    {
        auto found = m_formatting.end();
        // The search runs from the end of the list back to the last marker, so formatting opened
        // outside the current cell or object is never found.
        for (auto it = m_formatting.end(); it != m_formatting.begin();) {
            --it;
            if (it->Marker)
                break;
            if (it->Tag == tag) {
                found = it;
                break;
            }
        }
        // With no entry, the end tag is handled like any other. Before an a or nobr start tag,
        // nothing is done.
        if (found == m_formatting.end()) {
            if (!beforeStartTag)
                OtherEndTag(tag);
            return true;
        }
        // An entry whose element is already closed just leaves the list, so it is not reopened
        // later.
        if (found->Open < 0) {
            m_formatting.erase(found);
            --m_formattingCount;
            return true;
        }
        // The element itself must be in default scope; a cell or another marker above it makes the
        // end tag ignored.
        const int at = found->Open;
        if (Above(m_defaultMarkers, at))
            return true; // not in scope: ignored
        if (Above(m_specials, at)) {
            // The adoption agency moves things around and clones up to a few
            // dozen elements; the depth stays.
            m_nodes += 32;
            return m_nodes <= m_limits.MaxNodes;
        }
        Pop(at, &found);
        return true;
    }

    bool AddFormatting(int tag, int index, const QByteArray &attributes)
    {
        // Of identical entries since the last marker, the builder keeps three.
        int same = 0;
        // Counts earlier identical entries since the last marker. Walking backwards, oldest ends
        // on the earliest of them.
        auto oldest = m_formatting.end();
        for (auto it = m_formatting.end(); it != m_formatting.begin();) {
            --it;
            if (it->Marker)
                break;
            if (it->Tag == tag && it->Attributes == attributes) {
                ++same;
                oldest = it;
            }
        }
        // For example, a fourth <b> with the same attribute text since the last marker erases the
        // first entry. That b element stays open but is no longer reopened.
        if (same >= 3) {
            if (oldest->Open >= 0)
                m_stack[size_t(oldest->Open)].HasFormatting = false;
            m_formatting.erase(oldest);
            --m_formattingCount;
        }
        m_formatting.push_back({tag, attributes, index, false});
        TOpen &open = m_stack[size_t(index)];
        open.HasFormatting = true;
        open.Formatting = std::prev(m_formatting.end());
        ++m_formattingCount;
        // The count excludes markers, so MaxFormatting limits formatting elements only.
        return m_formattingCount <= m_limits.MaxFormatting;
    }

    void ClearFormattingToLastMarker()
    {
        // Removes entries back to and including the last marker. Elements still open lose their
        // link to the list, and the count drops only for entries that are not markers.
        while (!m_formatting.empty()) {
            const TFormatting last = m_formatting.back();
            if (!last.Marker && last.Open >= 0 && last.Open < int(m_stack.size()))
                m_stack[size_t(last.Open)].HasFormatting = false;
            m_formatting.pop_back();
            if (last.Marker)
                break;
            --m_formattingCount;
        }
    }

    // Formatting elements closed by something else are opened again before
    // the next text or inline element.
    bool Reconstruct()
    {
        // Finds the first of the trailing closed entries, stopping at a marker or at an entry
        // whose element is open.
        auto first = m_formatting.end();
        while (first != m_formatting.begin()) {
            auto previous = std::prev(first);
            if (previous->Marker || previous->Open >= 0)
                break;
            first = previous;
        }
        // The entries are reopened in list order, each as a fresh Push with its own depth and node
        // checks.
        for (auto it = first; it != m_formatting.end(); ++it) {
            const int index = Push(it->Tag);
            if (index < 0)
                return false;
            it->Open = index;
            TOpen &open = m_stack[size_t(index)];
            open.HasFormatting = true;
            open.Formatting = it;
        }
        return true;
    }

    const TCVHtmlInputGuard::TLimits &m_limits;
    const TTagClasses &m_classes;
    std::vector<TOpen> m_stack;
    // Grown on demand by Push, since tag numbers from TTagNames have no fixed upper bound.
    std::vector<std::vector<int>> m_positions; // per tag: its open elements' indexes
    std::vector<int> m_defaultMarkers; // indexes of the elements that bound each scope
    std::vector<int> m_listMarkers;
    std::vector<int> m_buttonMarkers;
    std::vector<int> m_tableMarkers;
    // Indexes of open special elements, used by the rule for other end tags and by the adoption
    // estimate.
    std::vector<int> m_specials;
    TFormattingList m_formatting;
    // Non-marker entries only.
    int m_formattingCount = 0;
    int m_depth = 0;
    // Never decreases: it counts every node made over the whole input, not only those still open.
    int m_nodes = 0;
    qint64 m_attributes = 0;
    bool m_noQuirks = false;
};

bool IsBlank(const char *data, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (!IsSpace(data[i]))
            return false;
    }
    return true;
}

void AppendEscapedText(QByteArray &out, const char *data, qsizetype from, qsizetype to)
{
    // Only '<' is escaped, so no text can open a tag. '&' is left as it is, so character
    // references in the text still decode.
    for (qsizetype i = from; i < to; ++i) {
        if (data[i] == '<')
            out += "&lt;";
        else
            out += data[i];
    }
}

} // namespace

bool TCVHtmlInputGuard::Check(const QByteArray &html, const TLimits &limits)
{
    TMarkupScanner scanner(html);
    TTagNames names;
    TOpenElementModel model(limits);
    const TTagClasses &classes = TagClasses();
    qint64 textWork = 0;
    // A doctype counts only as the first token that is neither a comment nor white-space text.
    bool started = false; // a doctype counts only before anything else
    TToken token;
    while (scanner.Next(token)) {
        if (!started && token.Kind != TToken::Comment
            && !(token.Kind == TToken::Text && IsBlank(scanner.Data(), token.From, token.To))) {
            started = true;
            if (token.Kind == TToken::Doctype) {
                // Only the plain HTML doctype is followed; the others choose
                // between modes the guard does not tell apart.
                const QByteArray doctype =
                    QByteArray(scanner.Data() + token.From + 9, token.To - token.From - 10).trimmed().toLower();
                // Any other doctype, including one with a public identifier, refuses the input.
                if (doctype != "html")
                    return false;
                model.SetNoQuirks();
            }
        }
        bool ok = true;
        switch (token.Kind) {
        case TToken::Text:
            // Text weighs its length times the depth plus 3, so 100 bytes at depth 5 add 800 to
            // textWork.
            textWork += (token.To - token.From) * qint64(model.Depth() + 3);
            ok = model.Text() && textWork <= limits.MaxTextWork;
            break;
        case TToken::Comment:
            ok = model.Comment();
            break;
        case TToken::EndTag:
            // An end tag whose name was never seen gets a new number, which matches no open
            // element.
            ok = model.EndTag(names.Id(token.Name));
            break;
        case TToken::StartTag: {
            const int tag = names.Id(token.Name);
            ok = model.StartTag(tag, scanner.Data() + token.AttributesFrom,
                                token.AttributesTo - token.AttributesFrom, token.AttributeCount);
            if (ok) {
                qsizetype from = 0;
                qsizetype to = 0;
                // The content of plaintext, script and raw-text elements is skipped here, so that
                // bytes inside it are not read as tags. The element itself stays open until Next
                // returns its end tag.
                if (tag == GUMBO_TAG_PLAINTEXT) {
                    scanner.SkipToEnd(from, to);
                    ok = model.Text();
                } else if (tag == GUMBO_TAG_SCRIPT) {
                    scanner.SkipScriptData(from, to);
                    ok = model.Comment(); // one text node, no reopening
                } else if (classes.Is(tag, RawText)) {
                    scanner.SkipRawText(token.Name, from, to);
                    ok = model.Comment();
                }
            }
            break;
        }
        default:
            break;
        }
        if (!ok)
            return false;
    }
    // Reaching the end of the input, or a tag cut off by it, accepts the input.
    return true;
}

QByteArray TCVHtmlInputGuard::Flatten(const QByteArray &html, int maxBreaks)
{
    QByteArray out;
    out.reserve(html.size() + 64);
    TMarkupScanner scanner(html);
    TTagNames names;
    const TTagClasses &classes = TagClasses();
    int breaks = 0;
    // Counts nesting depth; a stray </template> cannot take it below zero.
    int inTemplate = 0; // template content is inert: no text
    bool textSinceBreak = false;
    // Breaks past maxBreaks become single spaces, so words stay apart. With maxBreaks 2,
    // "a<br>b<br>c<br>d" gives "a<br>b<br>c d".
    auto addBreak = [&](const char *markup) {
        if (breaks < maxBreaks) {
            out += markup;
            ++breaks;
        } else {
            out += ' ';
        }
        textSinceBreak = false;
    };
    TToken token;
    while (scanner.Next(token)) {
        if (token.Kind == TToken::Text) {
            if (inTemplate == 0) {
                AppendEscapedText(out, scanner.Data(), token.From, token.To);
                textSinceBreak = true;
            }
            continue;
        }
        // Comments and doctypes leave nothing in the output, and tag attributes are never copied.
        if (token.Kind != TToken::StartTag && token.Kind != TToken::EndTag)
            continue;
        const int tag = names.Id(token.Name);
        if (tag == GUMBO_TAG_TEMPLATE) {
            inTemplate = std::max(0, inTemplate + (token.Kind == TToken::StartTag ? 1 : -1));
            continue;
        }
        // Start and end tags alike get here. A td or th adds a space. Block, row, table, caption
        // and option tags add "<p>" only after text, so "<div><div><p>x" gives just "x".
        if (tag == GUMBO_TAG_BR) {
            addBreak("<br>");
        } else if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH) {
            out += ' ';
        } else if (classes.Is(tag, ClosesP) || tag == GUMBO_TAG_TR || tag == GUMBO_TAG_TABLE
                   || tag == GUMBO_TAG_CAPTION || tag == GUMBO_TAG_OPTION) {
            if (textSinceBreak)
                addBreak("<p>");
        }
        // Only start tags have content to skip.
        if (token.Kind != TToken::StartTag)
            continue;
        qsizetype from = 0;
        qsizetype to = 0;
        // The rest of the input is kept as escaped text.
        if (tag == GUMBO_TAG_PLAINTEXT) {
            scanner.SkipToEnd(from, to);
            AppendEscapedText(out, scanner.Data(), from, to);
        } else if (tag == GUMBO_TAG_SCRIPT) {
            // Script content is dropped entirely.
            scanner.SkipScriptData(from, to);
        } else if (classes.Is(tag, RawText)) {
            scanner.SkipRawText(token.Name, from, to);
            // Only these show their content as text.
            if (tag == GUMBO_TAG_TEXTAREA || tag == GUMBO_TAG_XMP) {
                AppendEscapedText(out, scanner.Data(), from, to);
                textSinceBreak = true;
            }
        }
    }
    // The output holds escaped text with no markup other than <br> and <p>.
    return out;
}
