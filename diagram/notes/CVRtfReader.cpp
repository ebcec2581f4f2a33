/*
 * Reads an RTF note into a QTextDocument, appending at the document's end in one edit block, and
 * reports in a TCVNotesLoad whether all of it could be modelled. Run walks the text one character
 * at a time. Braces push and pop TGroup copies that carry the format and the destination.
 * Backslashes go through Control and ControlWord, which look words up in a fixed table. Plain
 * characters gather into runs decoded with the code page of the run's font. Pictures and objects
 * go in as images that keep their RTF group, and decoding is bounded by a per-note pixel budget.
 */
#include "CVRtfReader.h"

#include "CVNotesFormat.h"
#include "CVNotesLimits.h"
#include "CVNotesPictures.h"
#include "CVRtfCodePages.h"

#include <QAtomicInteger>
#include <QColor>
#include <QHash>
#include <QTextCodec>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <limits>
#include <vector>

namespace {

// The control words the reader acts on.
enum TWord {
    // Must stay first: its zero value also marks an empty slot in TWordTable.
    wUnknown,
    // destinations
    wFontTable, wColorTable, wPict, wObject, wResult, wShpPict, wNonShpPict, wFldRslt,
    wUpr, wUd,       // text in two forms: its ANSI fallback, then its Unicode form
    wSkipDest,       // a destination that holds nothing shown (info, style sheet...)
    wUnmodelledDest, // a destination holding content the document does not model
    // document
    wAnsi, wMac, wPc, wPca, wAnsiCpg, wDeff,
    // font and colour tables
    wFCharset, wRed, wGreen, wBlue,
    // character format
    wPlain, wB, wI, wUl, wUlNone, wStrike, wF, wFs, wCf, wHighlight, wCb,
    // paragraphs and special characters
    wPar, wLine, wTab, wPard, wQl, wQr, wQc, wQj, wLi, wRi, wFi,
    wEmDash, wEnDash, wBullet, wLQuote, wRQuote, wLDblQuote, wRDblQuote, wEmSpace, wEnSpace,
    wU, wUc, wBin, wChFtn,
    // pictures
    wPngBlip, wJpegBlip, wDibitmap, wWmetafile, wEmfBlip, wOtherBlip,
    wPicW, wPicH, wPicWGoal, wPicHGoal, wPicScaleX, wPicScaleY,
    // what the document does not model
    wCell, wRow, wTableWord, wField, wListWord,
};

// The control words by name: a small open-addressed table (a word is
// looked up for every control word of a note, and Qt's seeded string hash
// costs more than the rest of reading it).
class TWordTable
{
public:
    // Open addressing with linear probing. If a name were inserted twice, lookups would find the
    // first entry. Keys are views of string literals, so they never dangle. Lookups end at an
    // empty slot, so the table must never fill.
    void insert(const char *name, TWord word)
    {
        const QByteArrayView key(name);
        quint32 slot = Hash(key) & kMask;
        while (m_slots[slot].Word != wUnknown)
            slot = (slot + 1) & kMask;
        m_slots[slot] = {key, word};
    }

    TWord value(QByteArrayView key) const
    {
        quint32 slot = Hash(key) & kMask;
        while (m_slots[slot].Word != wUnknown) {
            if (m_slots[slot].Name == key)
                return m_slots[slot].Word;
            slot = (slot + 1) & kMask;
        }
        return wUnknown;
    }

private:
    // An unseeded xor-and-multiply over the bytes, so a word lands in the same slot in every run.
    static quint32 Hash(QByteArrayView key)
    {
        quint32 h = 2166136261u;
        for (char c : key)
            h = (h ^ uchar(c)) * 16777619u;
        return h;
    }

    // 512 slots, a power of two, so that the & acts as the modulo.
    static constexpr quint32 kMask = 511;
    struct TSlot
    {
        QByteArrayView Name;
        TWord Word = wUnknown;
    };
    TSlot m_slots[kMask + 1];
};

const TWordTable &Words()
{
    // Built once, on the first lookup.
    static const TWordTable words = [] {
        TWordTable w;
        w.insert("fonttbl", wFontTable);
        w.insert("colortbl", wColorTable);
        w.insert("pict", wPict);
        w.insert("object", wObject);
        w.insert("result", wResult);
        w.insert("shppict", wShpPict);
        w.insert("nonshppict", wNonShpPict);
        w.insert("fldrslt", wFldRslt);
        w.insert("upr", wUpr);
        w.insert("ud", wUd);
        w.insert("chftn", wChFtn);
        // Destinations whose content is passed over without lowering the verdict.
        for (const char *d : {"stylesheet", "info", "author", "buptim", "comment", "company",
                              "creatim", "doccomm", "keywords", "operator", "printim", "revtim",
                              "subject", "title", "private", "generator", "listtable",
                              "listoverridetable", "rsidtbl", "latentstyles", "themedata",
                              "colorschememapping", "datastore", "xmlnstbl", "revtbl", "filetbl",
                              "pgdsctbl", "fldinst", "objdata", "objclass", "objname", "objalias",
                              "objsect", "objtime", "bkmkstart", "bkmkend", "xe", "tc", "txe",
                              "rxe", "template", "userprops", "docvar", "ftnsep", "ftnsepc",
                              "ftncn", "aftnsep", "aftnsepc", "aftncn", "pn", "pntxta", "pntxtb",
                              "falt", "panose", "fontemb", "fontfile", "background", "mmathPr",
                              "blipuid", "picprop", "wgrffmtfilter", "nesttableprops",
                              "nonesttables"})
            w.insert(d, wSkipDest);
        // Destinations that are passed over and mark the note as not fully modelled.
        for (const char *d : {"footnote", "header", "headerl", "headerr", "headerf", "footer",
                              "footerl", "footerr", "footerf", "annotation", "atnid", "atnauthor",
                              "shp", "shpgrp", "shptxt", "do", "pntext", "listtext"})
            w.insert(d, wUnmodelledDest);
        w.insert("ansi", wAnsi);
        w.insert("mac", wMac);
        w.insert("pc", wPc);
        w.insert("pca", wPca);
        w.insert("ansicpg", wAnsiCpg);
        w.insert("deff", wDeff);
        w.insert("fcharset", wFCharset);
        w.insert("red", wRed);
        w.insert("green", wGreen);
        w.insert("blue", wBlue);
        w.insert("plain", wPlain);
        w.insert("b", wB);
        w.insert("i", wI);
        for (const char *d : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                              "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd",
                              "ulthldash", "ululdbwave", "ulw", "ulwave"})
            w.insert(d, wUl);
        w.insert("ulnone", wUlNone);
        w.insert("strike", wStrike);
        w.insert("f", wF);
        w.insert("fs", wFs);
        w.insert("cf", wCf);
        w.insert("highlight", wHighlight);
        w.insert("cb", wCb);
        w.insert("chcbpat", wCb);
        w.insert("par", wPar);
        // Section and page breaks are read as paragraph ends.
        w.insert("sect", wPar);
        w.insert("page", wPar);
        w.insert("line", wLine);
        w.insert("tab", wTab);
        w.insert("pard", wPard);
        w.insert("ql", wQl);
        w.insert("qr", wQr);
        w.insert("qc", wQc);
        w.insert("qj", wQj);
        w.insert("li", wLi);
        w.insert("ri", wRi);
        w.insert("fi", wFi);
        w.insert("emdash", wEmDash);
        w.insert("endash", wEnDash);
        w.insert("bullet", wBullet);
        w.insert("lquote", wLQuote);
        w.insert("rquote", wRQuote);
        w.insert("ldblquote", wLDblQuote);
        w.insert("rdblquote", wRDblQuote);
        w.insert("emspace", wEmSpace);
        w.insert("enspace", wEnSpace);
        w.insert("u", wU);
        w.insert("uc", wUc);
        w.insert("bin", wBin);
        w.insert("pngblip", wPngBlip);
        w.insert("jpegblip", wJpegBlip);
        w.insert("dibitmap", wDibitmap);
        w.insert("wmetafile", wWmetafile);
        w.insert("emfblip", wEmfBlip);
        for (const char *d : {"macpict", "pmmetafile", "wbitmap"})
            w.insert(d, wOtherBlip);
        w.insert("picw", wPicW);
        w.insert("pich", wPicH);
        w.insert("picwgoal", wPicWGoal);
        w.insert("pichgoal", wPicHGoal);
        w.insert("picscalex", wPicScaleX);
        w.insert("picscaley", wPicScaleY);
        w.insert("cell", wCell);
        // Nested cells and rows are read like outer ones.
        w.insert("nestcell", wCell);
        w.insert("row", wRow);
        w.insert("nestrow", wRow);
        for (const char *d : {"trowd", "intbl", "itap"})
            w.insert(d, wTableWord);
        w.insert("field", wField);
        for (const char *d : {"ls", "ilvl", "pnlvl", "pnlvlblt", "pnlvlbody", "pnlvlcont"})
            w.insert(d, wListWord);
        return w;
    }();
    return words;
}

// dUpr: the ANSI half of \upr, whose text is left for the Unicode half (\ud).
enum TDest : quint8 { dText, dSkip, dFontTable, dColorTable, dPict, dObject, dResult, dUpr };

// Font -1 means no font. HalfPoints 24 is 12 points. Equality decides in EnsureRun whether the
// current run goes on.
struct TCharProps
{
    int Font = -1;
    int HalfPoints = 24;
    int Fg = 0; // colour-table index; 0 = automatic
    int Bg = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;

    bool operator==(const TCharProps &o) const
    {
        return Font == o.Font && HalfPoints == o.HalfPoints && Fg == o.Fg && Bg == o.Bg
            && Bold == o.Bold && Italic == o.Italic && Underline == o.Underline
            && Strike == o.Strike;
    }
    bool operator!=(const TCharProps &o) const { return !(*this == o); }
};

// Margins and indent are in twips; Paragraph divides them by 15 to get pixels.
struct TParaProps
{
    Qt::Alignment Align = Qt::AlignLeft;
    int Left = 0; // twips
    int Right = 0;
    int First = 0;
};

// On '{' the parent's group is copied and pushed, so a '}' that pops it restores the outer format
// and destination.
struct TGroup
{
    TCharProps Char;
    TParaProps Para;
    qsizetype Start = 0; // where its '{' stands
    int Uc = 1;
    TDest Dest = dText;
    bool First = true; // nothing read in it yet but "\*"
    bool Starred = false;
    bool PictHere = false;   // the \pict of a picture being read opened here
    bool ObjectHere = false; // the \object being read opened here
};

struct TFont
{
    QString Name;
    // 1 is the default character set, which FromCharset maps to the document's code page.
    int Charset = 1;
};

struct TPicture
{
    TCVPictureKind Kind = pkUnknown;
    QByteArray Data;
    // A high hex digit waiting for its low digit across calls of PictureData; -1 when none is
    // waiting.
    int Nibble = -1;
    int W = 0, H = 0, GoalW = 0, GoalH = 0, ScaleX = 100, ScaleY = 100;
};

const char kHexDigits[] = "0123456789abcdef";

int HexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsLetter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

QUrl NextImageName()
{
    // Atomic and shared by all parsers, so each image resource gets a new name: cvnotes:image/1,
    // then /2, and so on.
    static QAtomicInteger<quint64> next = 0;
    return QUrl(QStringLiteral("cvnotes:image/%1").arg(++next));
}

class TRtfParser
{
public:
    // The cursor starts at the end, so a note is appended to what the document already holds. The
    // base group pushed here is never popped.
    TRtfParser(QStringView rtf, QTextDocument *doc, bool literalBytes)
        : m_s(rtf), m_doc(doc), m_cursor(doc), m_literalBytes(literalBytes)
    {
        m_cursor.movePosition(QTextCursor::End);
        // One edit block: the cursor does not lay out the text after each
        // insertion.
        m_cursor.beginEditBlock();
        m_stack.reserve(64);
        m_stack.push_back(TGroup());
    }

    TCVNotesLoad Run();

private:
    TGroup &Top() { return m_stack.back(); }
    // Whether the innermost group (a flattened one past the depth limit, or
    // the top of the stack) has read nothing yet but "\*", and whether it
    // began with "\*".
    bool &First() { return m_flatDepth > 0 ? m_flatFirst : Top().First; }
    bool &Starred() { return m_flatDepth > 0 ? m_flatStarred : Top().Starred; }
    // Inside a flattened group that is a destination: everything is passed
    // over until it closes.
    bool FlatSkipping() const { return m_flatSkipFrom > 0; }

    void OpenGroup();
    void CloseGroup();
    void ControlWord(QByteArrayView word, bool hasParam, int param);
    void Destination(TWord word);
    void Control();
    void PlainChar(char16_t c);
    void Byte(uchar b);
    void Character(char16_t c);
    bool Skipping();

    void EnsureRun();
    void DecodeBytes();
    void FlushRun();
    void BeforeContent();
    void Paragraph(const TParaProps &props);
    void Finish();
    QTextCharFormat CharFormat(const TCharProps &p) const;
    QColor Colour(int index) const;
    int CodePageOf(int font) const;

    void CommitFont();
    void CommitColour();
    void PictureData(qsizetype &pos);
    QImage PictureImage(QSizeF *size);
    void InsertKept(const QImage &image, QSizeF size, qsizetype start, qsizetype end);
    QByteArray KeptGroup(qsizetype start, qsizetype end) const;
    void OverLimit(const QString &what);

    QStringView m_s;
    qsizetype m_pos = 0;
    QTextDocument *m_doc;
    QTextCursor m_cursor;
    // Characters up to 0xFF stand for single bytes of the source: PlainChar decodes them with the
    // run's code page, and KeptGroup writes them back as \'hh.
    bool m_literalBytes;
    std::vector<TGroup> m_stack;
    // Groups opened past kCVNotesMaxDepth are flattened into the innermost
    // group on the stack: their text and format changes count as its own,
    // so a mail that opens a group per tag and never closes them still
    // reads whole. Only a count is kept for them, so any depth costs
    // constant memory.
    qint64 m_flatDepth = 0;
    qint64 m_flatSkipFrom = 0; // the flattened depth of a destination being passed over, 0 for none
    bool m_flatFirst = false;
    bool m_flatStarred = false;
    // Ends Run. It is set when the document's group closes or when a limit is passed.
    bool m_done = false;
    int m_footnotes = 0;
    TCVNotesLoad m_load;

    // Used for runs whose font is unknown or has the default character set, until \ansi, \mac,
    // \pc, \pca or \ansicpg changes it.
    int m_ansiCodePage = 1252;
    QHash<int, TFont> m_fonts;
    QList<QColor> m_colours;
    int m_deff = -1;

    // The font-table entry being read.
    int m_fontNumber = -1;
    int m_fontCharset = 1;
    QByteArray m_fontBytes;
    QString m_fontName;
    // The colour-table entry being read.
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourGiven = false;

    // The text run being read: bytes not yet decoded, then text.
    bool m_runOpen = false;
    TCharProps m_runProps;
    QByteArray m_bytes;
    QString m_text;
    int m_skip = 0; // characters still to skip after \uN

    TParaProps m_endPara; // the paragraph format when the document's group closed
    // After a paragraph end, the next block is inserted only when content follows, so a final \par
    // leaves no empty last paragraph.
    bool m_pendingBreak = false;
    bool m_blockHasContent = false;

    TPicture m_pict;
    // Counts down as pictures decode, so once it runs low, later pictures give null images and
    // show as the placeholder.
    qint64 m_pixelsLeft = TCVNotesPictures::NotePixelBudget();
    // Only one object is read at a time; an \object inside another is skipped.
    bool m_inObject = false;
    bool m_objectHasResult = false;
    QImage m_objectImage;
    QSizeF m_objectSize;
};

TCVNotesLoad TRtfParser::Run()
{
    const qsizetype n = m_s.size();
    while (m_pos < n && !m_done) {
        const char16_t c = m_s[m_pos].unicode();
        switch (c) {
        // The group is opened before advancing, so its Start is the index of the '{'.
        case '{':
            OpenGroup();
            ++m_pos;
            break;
        case '}':
            // Advanced first, so that CloseGroup takes the index just after '}' as the end of a
            // kept group.
            ++m_pos;
            CloseGroup();
            break;
        case '\\':
            Control();
            break;
        case '\r':
        // Bare line breaks mean nothing in RTF.
        case '\n':
            ++m_pos;
            break;
        default:
            if (FlatSkipping()) {
                ++m_pos;
            } else if (Top().Dest == dPict) {
                if (m_skip > 0) {
                    --m_skip;
                    ++m_pos;
                } else {
                    PictureData(m_pos);
                }
            } else {
                PlainChar(c);
                ++m_pos;
            }
            break;
        }
    }
    Finish();
    return m_load;
}

void TRtfParser::OverLimit(const QString &what)
{
    // Reading stops, but Run still calls Finish, so the text already read stays in the document.
    m_load.Verdict = nvOverLimit;
    m_load.Message = what;
    m_done = true;
}

void TRtfParser::OpenGroup()
{
    m_skip = 0;
    First() = false; // a destination word after a group is none
    // Past the depth limit, only a count is kept, and the group's text and format fall into the
    // innermost stacked group.
    if (m_flatDepth > 0 || int(m_stack.size()) > kCVNotesMaxDepth) {
        ++m_flatDepth;
        m_flatFirst = true;
        m_flatStarred = false;
        // The groups' own format scopes are gone: the note stays as stored
        // until the user changes it.
        if (m_load.Verdict == nvModelled)
            m_load.Verdict = nvNotFullyModelled;
        return;
    }
    TGroup group = Top();
    group.Start = m_pos;
    group.First = true;
    group.Starred = false;
    group.PictHere = false;
    group.ObjectHere = false;
    m_stack.push_back(group);
}

void TRtfParser::CloseGroup()
{
    m_skip = 0;
    if (m_flatDepth > 0) {
        // Closing the flattened group that started a skipped destination ends the skipping.
        if (m_flatSkipFrom == m_flatDepth)
            m_flatSkipFrom = 0;
        --m_flatDepth;
        m_flatFirst = false;
        return;
    }
    // A '}' with only the base group left is ignored.
    if (m_stack.size() <= 1)
        return;
    const TGroup closed = Top();
    const qsizetype end = m_pos; // just after '}'
    // Commits the last font entry when it has no closing ';'.
    if (closed.Dest == dFontTable)
        CommitFont();
    m_stack.pop_back();
    // This was the document's own group, so its paragraph format serves the last paragraph in
    // Finish.
    if (m_stack.size() == 1)
        m_endPara = closed.Para;
    if (closed.PictHere) {
        QSizeF size;
        const QImage image = PictureImage(&size);
        // Inside an object, the first picture becomes the object's shown image and any later
        // pictures are dropped; outside an object, the picture goes in as its own kept group from
        // '{' to '}'.
        if (m_inObject) {
            if (!m_objectHasResult) {
                m_objectHasResult = true;
                m_objectImage = image;
                m_objectSize = size;
            }
        } else {
            InsertKept(image, size, closed.Start, end);
        }
        m_pict = TPicture();
    }
    if (closed.ObjectHere) {
        m_inObject = false;
        QImage image = m_objectImage;
        QSizeF size = m_objectSize;
        // An object with no result picture is shown as the generic icon at its own size.
        if (!m_objectHasResult) {
            image = TCVNotesPictures::ObjectIcon();
            size = image.size();
        }
        InsertKept(image, size, closed.Start, end);
        m_objectImage = QImage();
        m_objectHasResult = false;
    }
    // Anything after the document's closing brace is not read.
    if (m_stack.size() == 1)
        m_done = true; // the document's group is closed
}

bool TRtfParser::Skipping()
{
    if (m_skip > 0) {
        --m_skip;
        return true;
    }
    return false;
}

void TRtfParser::Control()
{
    const qsizetype n = m_s.size();
    ++m_pos; // the backslash
    if (m_pos >= n)
        return;
    const char16_t c = m_s[m_pos].unicode();
    if (IsLetter(c)) {
        // Only the first 32 letters are stored; a longer word still has all its letters consumed.
        char word[33];
        int length = 0;
        while (m_pos < n && IsLetter(m_s[m_pos].unicode())) {
            if (length < 32)
                word[length] = char(m_s[m_pos].unicode());
            ++length;
            ++m_pos;
        }
        bool negative = false;
        bool hasParam = false;
        qint64 value = 0;
        // A '-' counts as a sign only before a digit: in "\b-" the word has no parameter and the
        // '-' is read as text.
        if (m_pos + 1 < n && m_s[m_pos] == u'-' && m_s[m_pos + 1].unicode() >= '0'
            && m_s[m_pos + 1].unicode() <= '9') {
            negative = true;
            ++m_pos;
        }
        while (m_pos < n && m_s[m_pos].unicode() >= '0' && m_s[m_pos].unicode() <= '9') {
            hasParam = true;
            // Digits past 2^40 are consumed but no longer accumulated, and the value is then
            // clamped to int.
            if (value < (qint64(1) << 40))
                value = value * 10 + (m_s[m_pos].unicode() - '0');
            ++m_pos;
        }
        // One space ends the word and belongs to it.
        if (m_pos < n && m_s[m_pos] == u' ')
            ++m_pos;
        if (negative)
            value = -value;
        const int param = int(qBound<qint64>(qint64(std::numeric_limits<int>::min()), value,
                                             qint64(std::numeric_limits<int>::max())));
        if (length > 32)
            length = 0; // no control word is that long: an unknown one
        ControlWord(QByteArrayView(word, length), hasParam, param);
        // Only the first control in a group can be a destination word.
        First() = false;
        return;
    }
    ++m_pos;
    if (c == '*') {
        // "\*" marks the group only when it comes first.
        if (First())
            Starred() = true;
        return;
    }
    First() = false;
    if (c == '\'') {
        int value = -1;
        if (m_pos + 1 < n) {
            const int hi = HexValue(m_s[m_pos].unicode());
            const int lo = HexValue(m_s[m_pos + 1].unicode());
            if (hi >= 0 && lo >= 0)
                value = hi * 16 + lo;
        }
        // A malformed \'hh is dropped, and the characters after it are read as plain text.
        if (value < 0)
            return;
        m_pos += 2;
        if (FlatSkipping() || Skipping())
            return;
        Byte(uchar(value));
        return;
    }
    if (FlatSkipping() || Skipping())
        return;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes go in as bytes, so they decode with the run and do not
        // end a font name the way ';' does.
        Byte(uchar(c));
        break;
    case '~':
        Character(0x00A0);
        break;
    case '_':
        Character(0x2011);
        break;
    case '\r':
    case '\n':
        // A backslash followed by a line break is a paragraph end in text.
        if (Top().Dest == dText) {
            FlushRun();
            Paragraph(Top().Para);
        }
        break;
    case '\t':
        Character(u'\t');
        break;
    default:
        break; // \- \| \: and unknown symbols
    }
}

void TRtfParser::Destination(TWord word)
{
    TGroup &g = Top();
    switch (word) {
    case wFontTable:
        // A new font table resets the entry being read, and the colour table below is cleared, so
        // a second table replaces the first.
        g.Dest = dFontTable;
        m_fontNumber = -1;
        break;
    case wColorTable:
        g.Dest = dColorTable;
        m_colours.clear();
        m_red = m_green = m_blue = 0;
        m_colourGiven = false;
        break;
    case wPict:
        // A picture is read only in text or in an object's result; anywhere else it is skipped.
        if (g.Dest == dText || g.Dest == dResult) {
            g.Dest = dPict;
            g.PictHere = true;
            m_pict = TPicture();
        } else {
            g.Dest = dSkip;
        }
        break;
    case wObject:
        if (g.Dest == dText && !m_inObject) {
            g.Dest = dObject;
            g.ObjectHere = true;
            m_inObject = true;
            m_objectHasResult = false;
            m_objectImage = QImage();
            m_objectSize = QSizeF();
        } else {
            g.Dest = dSkip;
        }
        break;
    case wResult:
        // \result is taken only directly inside an object.
        g.Dest = g.Dest == dObject ? dResult : dSkip;
        break;
    case wShpPict:
    case wFldRslt:
        break; // their content is read where they stand
    case wUpr:
        g.Dest = g.Dest == dText ? dUpr : dSkip;
        break;
    case wUd:
        g.Dest = g.Dest == dUpr ? dText : dSkip;
        break;
    case wUnmodelledDest:
        if (m_load.Verdict == nvModelled)
            m_load.Verdict = nvNotFullyModelled;
        g.Dest = dSkip;
        break;
    default: // wNonShpPict, wSkipDest, and anything unknown after \*
        g.Dest = dSkip;
        break;
    }
}

void TRtfParser::ControlWord(QByteArrayView wordText, bool hasParam, int param)
{
    const TWord word = Words().value(wordText);
    TGroup &g = Top();

    // \bin is handled before any skipping test, so its bytes are always passed over and never
    // parsed as RTF.
    if (word == wBin) {
        const qint64 length = hasParam ? qMax(0, param) : 0;
        // Bytes claimed past the end of the note stop reading.
        if (length > m_s.size() - m_pos) {
            OverLimit(QStringLiteral("备注中的二进制数据超出了备注的长度"));
            return;
        }
        if (g.Dest == dPict && m_skip == 0) {
            for (qsizetype i = 0; i < length; ++i)
                m_pict.Data.append(char(m_s[m_pos + i].unicode() & 0xFF));
        }
        m_pos += length;
        // The whole binary block counts as one fallback unit.
        if (m_skip > 0)
            --m_skip;
        return;
    }

    if (FlatSkipping())
        return;
    if (First()) {
        const bool destination = word == wFontTable || word == wColorTable || word == wPict
            || word == wObject || word == wResult || word == wShpPict || word == wNonShpPict
            || word == wFldRslt || word == wSkipDest || word == wUnmodelledDest || word == wUpr
            || word == wUd;
        if (m_flatDepth > 0) {
            // A destination past the depth limit has no group of its own to
            // read it in: it is passed over (pictures included), except
            // those whose content reads where it stands.
            if ((destination || Starred()) && word != wShpPict && word != wFldRslt) {
                m_flatSkipFrom = m_flatDepth;
                return;
            }
        } else if (destination || (g.Starred && g.Dest != dSkip)) {
            if (g.Dest != dSkip)
                Destination(word);
            return;
        }
    }
    if (g.Dest == dSkip)
        return;
    if (Skipping())
        return;

    switch (word) {
    // Words about the document apply in any destination that is not skipped.
    case wAnsi: m_ansiCodePage = 1252; return;
    case wMac: m_ansiCodePage = 10000; return;
    case wPc: m_ansiCodePage = 437; return;
    case wPca: m_ansiCodePage = 850; return;
    case wAnsiCpg:
        if (param > 0 && param < 100000)
            m_ansiCodePage = param;
        return;
    case wDeff:
        m_deff = param;
        // Every open group still without a font, the base group included, takes the default font.
        for (TGroup &group : m_stack) {
            if (group.Char.Font < 0)
                group.Char.Font = param;
        }
        return;
    case wU: {
        const char16_t unit = char16_t(quint16(param));
        Character(unit);
        m_skip = g.Uc;
        return;
    }
    case wUc:
        g.Uc = qBound(0, param, 255);
        return;
    default:
        break;
    }

    switch (g.Dest) {
    case dFontTable:
        if (word == wF) {
            // A new \f commits the previous entry and starts a new one in the default character
            // set.
            CommitFont();
            m_fontNumber = param;
            m_fontCharset = 1;
        } else if (word == wFCharset) {
            m_fontCharset = param;
        }
        return;
    case dColorTable:
        if (word == wRed || word == wGreen || word == wBlue) {
            const int v = qBound(0, param, 255);
            (word == wRed ? m_red : word == wGreen ? m_green : m_blue) = v;
            // Tells an entry given as components apart from a bare ';', which stays an invalid
            // (automatic) colour.
            m_colourGiven = true;
        }
        return;
    case dPict:
        switch (word) {
        case wPngBlip: m_pict.Kind = pkPng; break;
        case wJpegBlip: m_pict.Kind = pkJpeg; break;
        case wDibitmap: m_pict.Kind = pkDib; break;
        case wWmetafile: m_pict.Kind = pkWmf; break;
        case wEmfBlip: m_pict.Kind = pkEmf; break;
        case wOtherBlip: m_pict.Kind = pkOther; break;
        case wPicW: m_pict.W = param; break;
        case wPicH: m_pict.H = param; break;
        case wPicWGoal: m_pict.GoalW = param; break;
        case wPicHGoal: m_pict.GoalH = param; break;
        case wPicScaleX: m_pict.ScaleX = param; break;
        case wPicScaleY: m_pict.ScaleY = param; break;
        default: break;
        }
        return;
    case dText:
        break;
    default:
        return; // object and result words other than their pictures
    }

    TCharProps &ch = g.Char;
    // "\b" and "\b1" switch the property on; "\b0" switches it off.
    const bool on = !hasParam || param != 0;
    switch (word) {
    case wPlain:
        ch = TCharProps();
        // \plain keeps the default font rather than falling back to no font.
        ch.Font = m_deff;
        break;
    case wB: ch.Bold = on; break;
    case wI: ch.Italic = on; break;
    case wUl: ch.Underline = on; break;
    case wUlNone: ch.Underline = false; break;
    case wStrike: ch.Strike = on; break;
    case wF: ch.Font = param; break;
    // A missing or non-positive size goes back to 12 points, and sizes are capped at 3276 half
    // points.
    case wFs: ch.HalfPoints = (hasParam && param > 0) ? qMin(param, 3276) : 24; break;
    case wCf: ch.Fg = qMax(0, param); break;
    case wHighlight:
    case wCb: ch.Bg = qMax(0, param); break;
    case wPar:
        FlushRun();
        Paragraph(Top().Para);
        break;
    case wRow:
        // A table row becomes a paragraph and each cell a tab, and the note is marked as not fully
        // modelled.
        m_load.Verdict = m_load.Verdict == nvModelled ? nvNotFullyModelled : m_load.Verdict;
        FlushRun();
        Paragraph(Top().Para);
        break;
    case wCell:
        m_load.Verdict = m_load.Verdict == nvModelled ? nvNotFullyModelled : m_load.Verdict;
        Character(u'\t');
        break;
    case wChFtn: // the footnote's mark: its number, counted in the text
        // Footnote marks are numbered 1, 2, 3… in reading order.
        for (const QChar digit : QString::number(++m_footnotes))
            Character(digit.unicode());
        break;
    case wTableWord:
    case wField:
    case wListWord:
        m_load.Verdict = m_load.Verdict == nvModelled ? nvNotFullyModelled : m_load.Verdict;
        break;
    case wLine: Character(0x2028); break;
    case wTab: Character(u'\t'); break;
    case wEmDash: Character(0x2014); break;
    case wEnDash: Character(0x2013); break;
    case wBullet: Character(0x2022); break;
    case wLQuote: Character(0x2018); break;
    case wRQuote: Character(0x2019); break;
    case wLDblQuote: Character(0x201C); break;
    case wRDblQuote: Character(0x201D); break;
    case wEmSpace: Character(0x2003); break;
    case wEnSpace: Character(0x2002); break;
    case wPard: g.Para = TParaProps(); break;
    case wQl: g.Para.Align = Qt::AlignLeft; break;
    case wQr: g.Para.Align = Qt::AlignRight; break;
    case wQc: g.Para.Align = Qt::AlignHCenter; break;
    case wQj: g.Para.Align = Qt::AlignJustify; break;
    // Indents are kept within ±31680 twips.
    case wLi: g.Para.Left = qBound(-31680, param, 31680); break;
    case wRi: g.Para.Right = qBound(-31680, param, 31680); break;
    case wFi: g.Para.First = qBound(-31680, param, 31680); break;
    default: break;
    }
}

void TRtfParser::PlainChar(char16_t c)
{
    First() = false; // a destination word after text is none
    const TDest dest = Top().Dest;
    if (FlatSkipping() || dest == dSkip || dest == dObject || dest == dResult || dest == dUpr)
        return;
    if (Skipping())
        return;
    // ASCII goes in as a byte, because after \'hh an ASCII character can be the second byte of a
    // double-byte character in the run's code page.
    if (c < 0x80 || (m_literalBytes && c <= 0xFF))
        Byte(uchar(c));
    else
        Character(c);
}

void TRtfParser::Byte(uchar b)
{
    switch (Top().Dest) {
    case dText:
        EnsureRun();
        m_bytes.append(char(b));
        break;
    case dFontTable:
        // A ';' ends an entry of the font or colour table.
        if (b == ';')
            CommitFont();
        else if (m_fontNumber >= 0)
            m_fontBytes.append(char(b));
        break;
    case dColorTable:
        if (b == ';')
            CommitColour();
        break;
    default:
        break;
    }
}

void TRtfParser::Character(char16_t c)
{
    switch (Top().Dest) {
    case dText:
        EnsureRun();
        // Bytes still pending are decoded first so that the text stays in order.
        DecodeBytes();
        m_text.append(QChar(c));
        break;
    case dFontTable:
        if (m_fontNumber >= 0) {
            if (!m_fontBytes.isEmpty()) {
                m_fontName += TCVRtfCodePages::Codec(
                            TCVRtfCodePages::FromCharset(m_fontCharset, m_ansiCodePage))
                        ->toUnicode(m_fontBytes);
                m_fontBytes.clear();
            }
            m_fontName.append(QChar(c));
        }
        break;
    default:
        break;
    }
}

void TRtfParser::CommitFont()
{
    if (m_fontNumber < 0)
        return;
    if (!m_fontBytes.isEmpty()) {
        m_fontName += TCVRtfCodePages::Codec(TCVRtfCodePages::FromCharset(m_fontCharset, m_ansiCodePage))
                ->toUnicode(m_fontBytes);
    }
    TFont font;
    font.Name = m_fontName.trimmed();
    font.Charset = m_fontCharset;
    // The first entry for a font number is kept; later entries for the same number are ignored.
    if (!m_fonts.contains(m_fontNumber))
        m_fonts.insert(m_fontNumber, font);
    m_fontNumber = -1;
    m_fontBytes.clear();
    m_fontName.clear();
}

void TRtfParser::CommitColour()
{
    m_colours.append(m_colourGiven ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colourGiven = false;
}

QColor TRtfParser::Colour(int index) const
{
    // Index 0 and indices outside the table give an invalid colour, so the format keeps its
    // default.
    return index > 0 && index < m_colours.size() ? m_colours.at(index) : QColor();
}

int TRtfParser::CodePageOf(int font) const
{
    const auto found = m_fonts.constFind(font);
    if (found == m_fonts.constEnd())
        return m_ansiCodePage;
    return TCVRtfCodePages::FromCharset(found->Charset, m_ansiCodePage);
}

void TRtfParser::EnsureRun()
{
    // A change of character format closes the current run and opens a new one.
    if (m_runOpen && m_runProps == Top().Char)
        return;
    FlushRun();
    m_runProps = Top().Char;
    m_runOpen = true;
}

void TRtfParser::DecodeBytes()
{
    if (m_bytes.isEmpty())
        return;
    const auto font = m_fonts.constFind(m_runProps.Font);
    // Charset 2 is the symbol character set: the bytes are glyph positions, not text.
    if (font != m_fonts.constEnd() && font->Charset == 2) {
        m_text += TCVRtfCodePages::SymbolFontText(m_bytes, TCVRtfCodePages::IsSymbolFontName(font->Name));
        m_bytes.clear();
        return;
    }
    const int codePage = CodePageOf(m_runProps.Font);
    bool ascii = true;
    for (char b : std::as_const(m_bytes)) {
        if (uchar(b) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Pure ASCII is the same in every supported code page, so no codec is looked up.
    if (ascii)
        m_text += QLatin1String(m_bytes);
    else
        m_text += TCVRtfCodePages::Codec(codePage)->toUnicode(m_bytes);
    m_bytes.clear();
}

void TRtfParser::FlushRun()
{
    if (!m_runOpen)
        return;
    DecodeBytes();
    m_runOpen = false;
    // What a text document cannot hold as text: control characters, its own
    // block and frame marks, the object mark without its object.
    QString text;
    text.reserve(m_text.size());
    for (QChar ch : std::as_const(m_text)) {
        const char16_t c = ch.unicode();
        if (c < 0x20 && c != u'\t')
            continue;
        // Paragraph separators become line separators, so they do not split the block that the
        // RTF's own \par controls.
        if (c == 0x2029 || c == 0x85)
            text.append(QChar(0x2028));
        else if (c != QChar::ObjectReplacementCharacter && c != 0xFDD0 && c != 0xFDD1
                 && c != 0xFFFF && c != 0xFFFE)
            text.append(ch);
    }
    m_text.clear();
    // An empty run inserts nothing, and so opens no pending block.
    if (text.isEmpty())
        return;
    BeforeContent();
    m_cursor.insertText(text, CharFormat(m_runProps));
}

QTextCharFormat TRtfParser::CharFormat(const TCharProps &p) const
{
    QTextCharFormat format;
    const auto font = m_fonts.constFind(p.Font);
    if (font != m_fonts.constEnd() && !font->Name.isEmpty())
        format.setFontFamilies(QStringList(font->Name));
    // Half points: \fs24 gives 12 points.
    format.setFontPointSize(p.HalfPoints / 2.0);
    if (p.Bold)
        format.setFontWeight(QFont::Bold);
    if (p.Italic)
        format.setFontItalic(true);
    if (p.Underline)
        format.setFontUnderline(true);
    if (p.Strike)
        format.setFontStrikeOut(true);
    const QColor fg = Colour(p.Fg);
    if (fg.isValid())
        format.setForeground(fg);
    const QColor bg = Colour(p.Bg);
    if (bg.isValid())
        format.setBackground(bg);
    return format;
}

void TRtfParser::BeforeContent()
{
    if (m_pendingBreak) {
        m_cursor.insertBlock();
        m_pendingBreak = false;
    }
    m_blockHasContent = true;
}

void TRtfParser::Paragraph(const TParaProps &p)
{
    // A paragraph end still waiting gets its block now, so consecutive \par give empty paragraphs.
    if (m_pendingBreak)
        m_cursor.insertBlock();
    QTextBlockFormat format;
    format.setAlignment(p.Align);
    // Twips are divided by 15 to get pixels: \li720 gives a 48-pixel margin.
    if (p.Left)
        format.setLeftMargin(p.Left / 15.0);
    if (p.Right)
        format.setRightMargin(p.Right / 15.0);
    if (p.First)
        format.setTextIndent(p.First / 15.0);
    m_cursor.setBlockFormat(format);
    m_pendingBreak = true;
    m_blockHasContent = false;
}

void TRtfParser::Finish()
{
    FlushRun();
    // When the document's group never closed, the innermost open group's paragraph format is used.
    if (m_blockHasContent && !m_pendingBreak) {
        // The last paragraph had no \par of its own.
        Paragraph(m_stack.size() > 1 ? Top().Para : m_endPara);
    }
    m_cursor.endEditBlock();
}

void TRtfParser::PictureData(qsizetype &pos)
{
    // Hex digits up to the next control, group or end; anything else
    // (line breaks, spaces) is passed over.
    const qsizetype n = m_s.size();
    const QChar *s = m_s.data();
    QByteArray &data = m_pict.Data;
    int nibble = m_pict.Nibble;
    while (pos < n) {
        const char16_t c = s[pos].unicode();
        // Stops at a control or a brace so that Run handles it; an odd digit carries over in
        // Nibble.
        if (c == '\\' || c == '{' || c == '}')
            break;
        const int v = HexValue(c);
        if (v >= 0) {
            if (nibble < 0) {
                nibble = v;
            } else {
                data.append(char(nibble * 16 + v));
                nibble = -1;
            }
        }
        ++pos;
    }
    m_pict.Nibble = nibble;
}

QImage TRtfParser::PictureImage(QSizeF *size)
{
    QImage image = TCVNotesPictures::Decode(m_pict.Kind, m_pict.Data, m_pixelsLeft);
    // A null image costs nothing from the budget.
    m_pixelsLeft -= qint64(image.width()) * image.height();
    // The size it is shown at: its goal size in twips, scaled, else its
    // pixels (for bitmaps) or the picture's own size.
    const auto twipsToPixels = [](int twips, int scale) {
        // For example, a goal of 1500 twips at \picscalex50 gives 1500 / 15 × 50 / 100 = 50
        // pixels; the scale is bounded to 1..1000 percent.
        return qBound(1.0, twips / 15.0 * qBound(1, scale, 1000) / 100.0, 32767.0);
    };
    // A stored size of no area, or past the largest a twips count holds,
    // is no size anyone chose: the picture shows at its own.
    const auto sensible = [](int twips) { return twips > 0 && twips <= kCVNotesMaxTwips; };
    QSizeF shown;
    if (sensible(m_pict.GoalW) && sensible(m_pict.GoalH))
        shown = QSizeF(twipsToPixels(m_pict.GoalW, m_pict.ScaleX),
                       twipsToPixels(m_pict.GoalH, m_pict.ScaleY));
    else if (!image.isNull())
        shown = QSizeF(image.size());
    else if (m_pict.W > 0 && m_pict.H > 0 && m_pict.Kind != pkWmf && m_pict.Kind != pkEmf)
        shown = QSizeF(qMin(m_pict.W, 4096), qMin(m_pict.H, 4096));
    else
        shown = QSizeF(64, 64);
    // Not decoded: null, drawn as the shared placeholder at its shown size.
    *size = shown;
    return image;
}

QByteArray TRtfParser::KeptGroup(qsizetype start, qsizetype end) const
{
    const QStringView group = m_s.mid(start, end - start);
    bool plain = true;
    for (qsizetype i = 0; i < group.size() && plain; ++i) {
        const char16_t c = group[i].unicode();
        if (c >= 0x80)
            plain = false;
        else if (c == '\r')
            plain = i + 1 < group.size() && group[i + 1] == u'\n';
        else if (c == '\n')
            plain = i > 0 && group[i - 1] == u'\r';
    }
    // An ASCII group whose line ends are all CR LF and that has no \bin is kept exactly as read.
    if (plain && !group.contains(u"\\bin"))
        return group.toLatin1();
    // Stored notes are pure ASCII with CR LF line ends: binary data becomes
    // hex (which every reader takes in its place), other characters \'hh
    // or \uN, a lone CR or LF a CR LF (line ends mean nothing in RTF).
    QByteArray out;
    out.reserve(group.size() * 2);
    const qsizetype n = group.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = group[i].unicode();
        // An escaped backslash is copied first, so text such as "\\bin" is not read as a \bin
        // control.
        if (c == '\\' && i + 1 < n && group[i + 1] == u'\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        if (c == '\\' && group.mid(i + 1).startsWith(u"bin")
            && (i + 4 >= n || !IsLetter(group[i + 4].unicode()))) {
            qsizetype p = i + 4;
            qint64 length = 0;
            while (p < n && group[p].isDigit()) {
                length = qMin<qint64>(length * 10 + (group[p].unicode() - '0'), n);
                ++p;
            }
            if (p < n && group[p] == u' ')
                ++p;
            length = qMin<qint64>(length, n - p);
            // "\pngblip\bin3 abc" becomes "\pngblip 616263".
            out += ' '; // ends a control word standing before the data
            for (qsizetype k = 0; k < length; ++k) {
                const uchar b = uchar(group[p + k].unicode() & 0xFF);
                out += kHexDigits[b >> 4];
                out += kHexDigits[b & 15];
            }
            i = p + length - 1;
            continue;
        }
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < n && group[i + 1] == u'\n')
                ++i;
        } else if (c < 0x80) {
            out += char(c);
        } else if (m_literalBytes && c <= 0xFF) {
            out += "\\'";
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        } else {
            out += "\\u" + QByteArray::number(qint16(c)) + '?';
        }
    }
    return out;
}

void TRtfParser::InsertKept(const QImage &image, QSizeF size, qsizetype start, qsizetype end)
{
    // The run is flushed first so that the image comes after the text read before it.
    FlushRun();
    BeforeContent();
    // Pictures that could not be decoded share one small image: a note of
    // many large undecodable pictures costs no memory for them.
    const QUrl name = image.isNull() ? TCVNotesPictures::PlaceholderName() : NextImageName();
    m_doc->addResource(QTextDocument::ImageResource, name,
                       image.isNull() ? TCVNotesPictures::SharedPlaceholder() : image);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(size.width());
    format.setHeight(size.height());
    // The kept group travels with the image; TCVNotesPictureSize::Resized rewrites its size words
    // when the picture is resized.
    format.setProperty(kCVNotesGroupProperty, KeptGroup(start, end));
    m_cursor.insertImage(format);
}

} // namespace

TCVNotesLoad TCVRtfReader::Read(QStringView rtf, QTextDocument *doc, bool literalBytes)
{
    // Oversized notes are refused before any parsing; the message states the limit in MB.
    if (rtf.size() > kCVNotesMaxLength) {
        TCVNotesLoad load;
        load.Verdict = nvOverLimit;
        load.Message = QStringLiteral("备注超过 %1 MB，无法读取").arg(kCVNotesMaxLength >> 20);
        return load;
    }
    TRtfParser parser(rtf, doc, literalBytes);
    return parser.Run();
}
