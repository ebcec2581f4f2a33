// Image export: the typed suffix decides the format, else the chosen filter
// entry's suffix is added; the file holds what its name says.
#include "DocumentTestSupport.h"

#include "DiagramFileNames.h"
#include "FDiagram.h"
#include "ORBDiagramUI.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace {

class ExportTest : public DocumentTest
{
};

QByteArray MagicOf(const QByteArray &format)
{
    if (format == "png")
        return QByteArray("\x89PNG\r\n\x1a\n", 8);
    if (format == "jpeg")
        return QByteArray("\xff\xd8\xff", 3);
    return QByteArray("BM");
}

} // namespace

TEST_F(ExportTest, TheTypedSuffixOrTheChosenEntryDecidesTheFormat)
{
    CreateMain();
    struct Case
    {
        const char *typed;
        const char *written[3]; // for the entries PNG, JPEG, BMP
        const char *format[3];
    };
    const Case cases[] = {
        {"a", {"a.png", "a.jpg", "a.bmp"}, {"png", "jpeg", "bmp"}},
        {"b.png", {"b.png", "b.png", "b.png"}, {"png", "png", "png"}},
        {"c.JPG", {"c.JPG", "c.JPG", "c.JPG"}, {"jpeg", "jpeg", "jpeg"}},
        {"d.jpeg", {"d.jpeg", "d.jpeg", "d.jpeg"}, {"jpeg", "jpeg", "jpeg"}},
        {"e.Bmp", {"e.Bmp", "e.Bmp", "e.Bmp"}, {"bmp", "bmp", "bmp"}},
        {"f.txt", {"f.txt.png", "f.txt.jpg", "f.txt.bmp"}, {"png", "jpeg", "bmp"}},
    };
    int run = 0;
    for (const Case &c : cases) {
        for (int entry = 0; entry < 3; ++entry) {
            SCOPED_TRACE(std::string(c.typed) + " entry " + std::to_string(entry));
            const QString dir = Path(QString::number(++run));
            QDir().mkpath(dir);
            prompt.requests.clear();
            prompt.fileAnswers.enqueue(dir + u'/' + QString::fromLatin1(c.typed));
            prompt.filterAnswers.enqueue(entry);
            Run(DMUI->actExportBmp);
            ASSERT_EQ(prompt.requests.size(), 1);
            EXPECT_EQ(prompt.requests.first().filter, QStringLiteral("Png文件|*.png|Jpg文件|*.jpg|Bmp文件|*.bmp"));
            EXPECT_EQ(prompt.requests.first().suffix, QStringLiteral("png"));
            EXPECT_TRUE(prompt.exceptions().isEmpty()) << prompt.exceptions().join('\n').toStdString();
            const QStringList written = QDir(dir).entryList(QDir::Files);
            ASSERT_EQ(written, QStringList({QString::fromLatin1(c.written[entry])}));
            EXPECT_TRUE(Bytes(dir + u'/' + written.first()).startsWith(MagicOf(c.format[entry])));
        }
    }
}

TEST_F(ExportTest, WithoutAMapNoDialogOpens)
{
    CreateMain();
    Run(DMUI->actClose);
    ASSERT_TRUE(Windows().isEmpty());
    DMUI->actExportBmpExecute(); // the command itself, not only its disabled action
    EXPECT_TRUE(prompt.requests.isEmpty());
}
