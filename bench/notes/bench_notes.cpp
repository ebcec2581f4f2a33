// Notes read into the editor's document and written back.
// - BM_TypicalNotes5000: 5,000 notes of 0.3-3 KB as a Windows rich edit
//   control and this editor write them (Chinese as \'hh and as \uN, format
//   runs), one in twenty with a 30 KB PNG picture.
// - BM_BigNoteRead / BM_BigNoteWrite: one 10 MB note with twenty pictures.
// - BM_BigNoteWriteNewPictures: the same twenty pictures inserted in the
//   editor (encoded as hex by the writer).
// Run offscreen: QT_QPA_PLATFORM=offscreen bench/bench_notes

#include "CVNotesCodec.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextCodec>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Writes the bytes as lowercase hex in lines of 128 digits (64 bytes), each ended by CRLF; 30,720
// bytes give 61,440 digits in 480 lines.
QByteArray Hex(const QByteArray &data)
{
    const QByteArray hex = data.toHex();
    QByteArray out;
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + "\r\n";
    return out;
}

// A PNG of about `bytes` bytes: noise compresses badly.
QByteArray NoisePng(int bytes, unsigned seed)
{
    std::mt19937 rng(seed);
    // Each random RGB pixel costs about three bytes, so the side is sized from bytes / 3: 30 *
    // 1024 gives sqrt(10240) = 101, plus 1, so 102 x 102 pixels.
    const int side = int(std::sqrt(bytes / 3.0)) + 1;
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, rng() & 0xFFFFFF);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return png;
}

// Eight phrases, matching `rng() % 8` in TypicalNotes.
const char *const kChinese[] = {"会议记录", "项目计划", "第二阶段的目标", "需要确认的问题", "负责人",
                                "完成时间", "备注内容", "思维导图"};

QByteArray GbkEscaped(const QString &text)
{
    // Looked up once and kept for every later call.
    static QTextCodec *gbk = QTextCodec::codecForName("GBK");
    QByteArray out;
    // Each GBK byte becomes \'hh; the cast to uchar keeps bytes above 0x7F positive, and
    // rightJustified pads a byte such as 0x0a to two digits.
    for (const char c : gbk->fromUnicode(text))
        out += "\\'" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
    return out;
}

QByteArray UnicodeEscaped(const QString &text)
{
    QByteArray out;
    for (QChar c : text)
        out += "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
    return out;
}

QList<QString> TypicalNotes(int count)
{
    // A fixed seed gives the same 5,000 notes in every run.
    std::mt19937 rng(17);
    const QByteArray picture = Hex(NoisePng(30 * 1024, 5));
    QList<QString> notes;
    for (int i = 0; i < count; ++i) {
        const bool richEdit = i % 2 == 0;
        // Between 300 and 2,999 bytes; the last run added may go past it.
        const int target = 300 + int(rng() % 2700);
        QByteArray rtf = richEdit
                ? QByteArray("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset134 "
                             "\\'cb\\'ce\\'cc\\'e5;}{\\f1\\fnil\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                             "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 ")
                : QByteArray("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\u23435?\\u20307?;}"
                             "{\\f1\\fnil\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\uc1\\pard\\fs18 ");
        // Notes 7, 27, 47 and on take the picture; its hex alone is longer than any target, so the
        // loop below adds no text to them.
        if (i % 20 == 7)
            rtf += "{\\pict\\pngblip\\picw106\\pich106\\picwgoal1590\\pichgoal1590\r\n" + picture + "}\\par\r\n";
        while (rtf.size() < target) {
            const QString chinese = QString::fromUtf8(kChinese[rng() % 8]);
            rtf += richEdit ? GbkEscaped(chinese) : UnicodeEscaped(chinese);
            switch (rng() % 5) {
            case 0: rtf += "\\b  bold words\\b0 "; break;
            case 1: rtf += "\\cf1\\f1  red Latin text\\cf0\\f0 "; break;
            case 2: rtf += "\\par\r\n"; break;
            case 3: rtf += "\\i  italic\\i0\\ul  and underlined\\ulnone "; break;
            default: rtf += " plain text, with punctuation. "; break;
            }
        }
        rtf += "\\par\r\n}\r\n";
        // Every byte written is ASCII, so Latin-1 maps each to one character.
        notes.append(QString::fromLatin1(rtf));
    }
    return notes;
}

QString BigNote()
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n\\uc1\\pard\\f0\\fs18 ";
    for (int i = 0; i < 20; ++i) {
        // The caption is GBK-escaped, so the note stays ASCII.
        rtf += GbkEscaped(QStringLiteral("第%1张图片").arg(i + 1)) + "\\par\r\n";
        // Twenty pictures of about 250 KB each, doubled by hex, make the note about 10 MB.
        rtf += "{\\pict\\pngblip\\picw300\\pich300\\picwgoal4500\\pichgoal4500\r\n"
             + Hex(NoisePng(250 * 1024, 100 + i)) + "}\\par\r\n";
    }
    rtf += "}\r\n";
    return QString::fromLatin1(rtf);
}

void BM_TypicalNotes5000(benchmark::State &state)
{
    const QList<QString> notes = TypicalNotes(5000);
    qint64 bytes = 0;
    // The notes are ASCII, so characters counted equal bytes.
    for (const QString &n : notes)
        bytes += n.size();
    QTextDocument doc; // the editor keeps one document and reloads it
    for (auto _ : state) {
        qint64 written = 0;
        for (const QString &note : notes) {
            // Each note replaces the previous document's content, and the text written back is
            // counted so the write is not dropped.
            TCVNotesCodec::Load(note, &doc);
            written += TCVNotesCodec::ToDescription(&doc).size();
        }
        benchmark::DoNotOptimize(written);
    }
    state.counters["MB_read"] = double(bytes) / (1 << 20);
}

void BM_BigNoteRead(benchmark::State &state)
{
    const QString note = BigNote();
    for (auto _ : state) {
        // A new document each iteration, so its construction is timed with the read.
        QTextDocument doc;
        TCVNotesCodec::Load(note, &doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.counters["MB"] = double(note.size()) / (1 << 20);
}

void BM_BigNoteWrite(benchmark::State &state)
{
    QTextDocument doc;
    // Read once outside the loop; only writing is timed.
    TCVNotesCodec::Load(BigNote(), &doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(TCVNotesCodec::ToDescription(&doc).size());
}

void BM_BigNoteWriteNewPictures(benchmark::State &state)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    for (int i = 0; i < 20; ++i) {
        cursor.insertText(QStringLiteral("第%1张图片").arg(i + 1));
        cursor.insertBlock();
        // The same seeds as BigNote give the same pictures, but made through NewPicture, not read
        // from RTF, so the writer encodes them itself.
        cursor.insertImage(TCVNotesCodec::NewPicture(&doc, NoisePng(250 * 1024, 100 + i)));
        cursor.insertBlock();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(TCVNotesCodec::ToDescription(&doc).size());
}

} // namespace

BENCHMARK(BM_TypicalNotes5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigNoteRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigNoteWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigNoteWriteNewPictures)->Unit(benchmark::kMillisecond);
