// The validators of the three archive kinds on good, foreign and hostile
// archives: each answers by its entry's root element and raises its own
// message for an archive it cannot read.

#include "ArchiveTestSupport.h"

#include "CVError.h"
#include "CVFileValidators.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TKind
{
    const char *Name;
    TCVFileValidator Validate;
    QString Entry;
    QByteArray Good;  // a document with the right root
    QByteArray Other; // a well-formed document with another root
    QString Message;
};

std::vector<TKind> Kinds()
{
    return {
            {"xmind", ValidateXmindFile, QStringLiteral("content.xml"),
             "<xmap-content xmlns=\"urn:xmind:xmap:xmlns:content:2.0\"/>", "<xmap/>",
             QStringLiteral("读取Xmind文件格式失败！")},
            {"conceptdraw", ValidateConceptMindFile, QStringLiteral("CDDocument.xml"),
             "<Document><Projects/></Document>", "<document/>",
             QStringLiteral("读取ConceptDraw MINDMAP文件格式失败！")},
            {"mindmanager", ValidateMangerMindFile, QStringLiteral("Document.xml"),
             "<ap:Map xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\"/>",
             "<Map/>", QStringLiteral("读取MindManager文件格式失败！")},
    };
}

// The message a validator raised, or "" when it answered.
QString MessageOf(TCVFileValidator validate, const QString &path, bool *answer = nullptr)
{
    try {
        const bool result = validate(path);
        if (answer)
            *answer = result;
        return QString();
    } catch (const CVError &e) {
        return e.message();
    }
}

} // namespace

TEST(ArchiveValidators, AnswerByTheEntrysRootElement)
{
    QTemporaryDir dir;
    for (const TKind &kind : Kinds()) {
        SCOPED_TRACE(kind.Name);
        const QString good = dir.filePath(QStringLiteral("%1-good").arg(kind.Name));
        ASSERT_TRUE(WriteArchive(good, {{QStringLiteral("other.xml"), "<x/>"}, {kind.Entry, kind.Good}}));
        EXPECT_TRUE(kind.Validate(good));
        const QString other = dir.filePath(QStringLiteral("%1-other").arg(kind.Name));
        ASSERT_TRUE(WriteArchive(other, {{kind.Entry, kind.Other}}));
        EXPECT_FALSE(kind.Validate(other));
        // No file at all is a plain "no".
        bool answer = true;
        EXPECT_EQ(MessageOf(kind.Validate, dir.filePath(QStringLiteral("none")), &answer), QString());
        EXPECT_FALSE(answer);
    }
}

TEST(ArchiveValidators, UnreadableArchivesRaiseTheKindsMessage)
{
    QTemporaryDir dir;
    for (const TKind &kind : Kinds()) {
        SCOPED_TRACE(kind.Name);
        const QString base = dir.filePath(QString::fromLatin1(kind.Name));
        // Entry names are exact: another case is another entry.
        ASSERT_TRUE(WriteArchive(base + "-missing", {{kind.Entry.toUpper(), kind.Good}}));
        ASSERT_TRUE(WriteFileBytes(base + "-broken", QByteArray("PK\x03\x04\x14\0\0\0garbage", 15)));
        ASSERT_TRUE(WriteFileBytes(base + "-text", "this is not an archive"));
        // Claims 1 KB, inflates to 64 MB: refused while reading, not read into memory.
        ASSERT_TRUE(WriteFileBytes(base + "-bomb", LyingArchive(kind.Entry, 1024, 64 << 20)));
        for (const char *suffix : {"-missing", "-broken", "-text", "-bomb"})
            EXPECT_EQ(MessageOf(kind.Validate, base + suffix), kind.Message) << suffix;
    }
}

TEST(ArchiveValidators, MalformedXmlInsideRaisesTheParseError)
{
    QTemporaryDir dir;
    for (const TKind &kind : Kinds()) {
        SCOPED_TRACE(kind.Name);
        const QString path = dir.filePath(QString::fromLatin1(kind.Name));
        ASSERT_TRUE(WriteArchive(path, {{kind.Entry, kind.Good.left(kind.Good.size() - 2)}}));
        const QString message = MessageOf(kind.Validate, path);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_NE(message, kind.Message);
    }
}
