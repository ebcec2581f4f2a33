// The reader on broken and hostile notes: fixtures cut, bytes flipped,
// stray braces and backslashes, huge numbers after the words that take
// them, deep nesting. No crash, bounded time, and whatever was read writes
// back stable after one pass.

#include "CVNotesCodec.h"
#include "NotesFixtures.h"
#include "NotesTestSupport.h"

#include <QElapsedTimer>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <random>

namespace {

QString Mutate(QString s, std::mt19937 &rng)
{
    const auto at = [&](qsizetype size) { return qsizetype(rng() % quint32(size + 1)); };
    static const char *const words[] = {"\\bin", "\\uc", "\\u", "\\fs", "\\picw", "\\pich", "\\picwgoal",
                                        "\\f", "\\cf", "\\li", "\\fi", "\\picscalex", "\\ansicpg"};
    static const char *const numbers[] = {"99999999999999999999", "-2147483649", "2147483647",
                                          "4294967296", "-1", "0", "65535", "-32768", "12"};
    const int steps = 1 + int(rng() % 4);
    for (int step = 0; step < steps; ++step) {
        switch (rng() % 7) {
        case 0: // cut
            s.truncate(at(s.size()));
            break;
        case 1: // flipped bytes
            for (int i = int(rng() % 8); i >= 0 && !s.isEmpty(); --i)
                s[at(s.size() - 1)] = QChar(char16_t(rng() % 256));
            break;
        case 2: { // stray braces and backslashes
            static const char strays[] = "{}\\";
            for (int i = int(rng() % 6); i >= 0; --i)
                s.insert(at(s.size()), QLatin1Char(strays[rng() % 3]));
            break;
        }
        case 3: // a huge or odd number after a word that takes one
            s.insert(at(s.size()), QLatin1String(words[rng() % std::size(words)])
                                           + QLatin1String(numbers[rng() % std::size(numbers)]) + ' ');
            break;
        case 4: { // deep nesting
            const qsizetype where = at(s.size());
            const int depth = 100 + int(rng() % 900);
            s.insert(where, QString(depth, QLatin1Char('{')) + QStringLiteral("\\pict ")
                                    + QString(depth, QLatin1Char('}')));
            break;
        }
        case 5: { // a slice repeated elsewhere
            const qsizetype from = at(s.size());
            const qsizetype length = qMin<qsizetype>(s.size() - from, rng() % 200);
            s.insert(at(s.size()), s.mid(from, length));
            break;
        }
        default: // a \u with odd skipping and a surrogate half
            s.insert(at(s.size()), QStringLiteral("{\\uc3\\u-10179\\'ff}\\u-8704?"));
            break;
        }
    }
    return s;
}

} // namespace

TEST(NotesMutations, NoCrashBoundedTimeStableWriteBack)
{
    std::mt19937 rng(20261212);
    const QList<TNotesFixture> fixtures = NotesFixtures();
    qint64 slowest = 0;
    for (int round = 0; round < 2000; ++round) {
        const TNotesFixture &f = fixtures.at(int(rng() % fixtures.size()));
        QString input = Mutate(f.Description, rng);
        if (!input.startsWith(QLatin1String("{\\rtf")) && rng() % 2)
            input.prepend(QLatin1String("{\\rtf1 "));
        QElapsedTimer timer;
        timer.start();
        QTextDocument first;
        TCVNotesCodec::Load(input, &first);
        const QByteArray once = TCVNotesCodec::ToRtf(&first);
        slowest = qMax(slowest, timer.elapsed());
        ASSERT_TRUE(IsStoredForm(once)) << round;
        QTextDocument second;
        const TCVNotesLoad again = TCVNotesCodec::Load(QString::fromLatin1(once), &second);
        EXPECT_NE(again.Verdict, nvOverLimit) << round;
        ASSERT_EQ(TCVNotesCodec::ToRtf(&second), once)
                << "round " << round << "\ninput: " << input.toStdString() << "\nonce: " << once.toStdString();
    }
    EXPECT_LT(slowest, 2000);

    // The same inputs as bytes from a file.
    for (int round = 0; round < 200; ++round) {
        const QByteArray input = Mutate(fixtures.at(int(rng() % fixtures.size())).Description, rng).toLatin1();
        QTextDocument first;
        TCVNotesCodec::LoadRtf(input, &first);
        const QByteArray once = TCVNotesCodec::ToRtf(&first);
        QTextDocument second;
        TCVNotesCodec::LoadRtf(once, &second);
        ASSERT_EQ(TCVNotesCodec::ToRtf(&second), once) << round;
    }
}

// Inputs the fuzz target found, kept as they were found.
TEST(NotesMutations, FoundCasesWriteBackStable)
{
    const QByteArray cases[] = {
        // "\object" after text in its group is no object: the text is not
        // swallowed into a kept group.
        QByteArray::fromBase64("e1xydGYxIHh7/////1xvYmplY3Rcb2EgMBEwNX17XHJlc3VsdHtccEljdFx3bXJ0ZjEgeHtcb2JqZWN0XG9hIDCBgYFm"
                               "MSB4e1xvYmplY3Rcb2EgMBEwNX17XHJlc3VsdHtccEljdFx3bXJ0ZjEgeHtcb2JKZZaLXG9hIDCBgYGBgYGBgYGBgYGBgYGB"
                               "gYGBgYGBgYGBgYGBgYGBgYGBgYGBgYEwOTAwMDAwM319fXlccGFyfQ=="),
    };
    for (const QByteArray &input : cases) {
        for (bool asBytes : {false, true}) {
            QTextDocument first;
            if (asBytes)
                TCVNotesCodec::LoadRtf(input, &first);
            else
                TCVNotesCodec::Load(QString::fromUtf8(input), &first);
            const QByteArray once = TCVNotesCodec::ToRtf(&first);
            QTextDocument second;
            TCVNotesCodec::Load(QString::fromLatin1(once), &second);
            EXPECT_EQ(TCVNotesCodec::ToRtf(&second), once);
        }
    }
}
