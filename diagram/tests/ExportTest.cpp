// Image export: the typed suffix decides the format, else the chosen filter
// entry's suffix is added; the file holds what its name says. The dialog
// proposes the map's name beside the map; the picture shows no selection.
#include "DocumentTestSupport.h"

#include "DiagramFileNames.h"
#include "FDiagram.h"
#include "ORBChildNode.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicFrame.h"

#include <QAction>
#include <QImage>
#include <QDir>
#include <QFileInfo>

namespace {

// Drives the image export command through the scripted prompt: each test queues the file and
// filter answers in prompt, runs the action, then reads prompt.requests for what the dialog was
// offered and inspects the written file. The empty fixture only lends the DocumentTest helpers
// such as Path, Bytes, Tip and Windows.
class ExportTest : public DocumentTest
{
};

// Leading bytes a file of the named format starts with; any name besides png and jpeg gets the BMP
// marker.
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
    // A recognised suffix, in any letter case, is kept as typed and beats the chosen entry; an
    // unknown one gets the entry's suffix appended, so f.txt with entry 1 writes f.txt.jpg as
    // JPEG.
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
            // A fresh numbered folder per run keeps entryList down to this run's single file.
            const QString dir = Path(QString::number(++run));
            QDir().mkpath(dir);
            prompt.requests.clear();
            prompt.fileAnswers.enqueue(dir + u'/' + QString::fromLatin1(c.typed));
            prompt.filterAnswers.enqueue(entry);
            Run(DMUI->actExportBmp);
            ASSERT_EQ(prompt.requests.size(), 1);
            EXPECT_EQ(prompt.requests.first().filter, QStringLiteral("Png文件|*.png|Jpg文件|*.jpg|Bmp文件|*.bmp"));
            // The dialog's default suffix stays png on every run, even after the JPEG or BMP entry
            // was chosen on the run before.
            EXPECT_EQ(prompt.requests.first().suffix, QStringLiteral("png"));
            EXPECT_TRUE(prompt.exceptions().isEmpty()) << prompt.exceptions().join('\n').toStdString();
            const QStringList written = QDir(dir).entryList(QDir::Files);
            ASSERT_EQ(written, QStringList({QString::fromLatin1(c.written[entry])}));
            // Checks the content, not just the name, so a file called .JPG must really hold JPEG
            // bytes.
            EXPECT_TRUE(Bytes(dir + u'/' + written.first()).startsWith(MagicOf(c.format[entry])));
        }
    }
}

TEST_F(ExportTest, WithoutAMapNoDialogOpens)
{
    CreateMain();
    Run(DMUI->actClose);
    ASSERT_TRUE(Windows().isEmpty());
    // With no map the action is disabled, so the command is called directly to prove it returns
    // before any dialog request.
    DMUI->actExportBmpExecute(); // the command itself, not only its disabled action
    EXPECT_TRUE(prompt.requests.isEmpty());
}

TEST_F(ExportTest, ProposesTheMapsNameInItsFolderAndSaysWhereItWrote)
{
    CreateMain();
    TfrmDiagram *w = Windows().first();
    // Saved once: the picture is proposed beside the map, under its name.
    const QString map = Path(QStringLiteral("季度计划.cv"));
    prompt.fileAnswers.enqueue(map);
    Run(DMUI->actSave);
    ASSERT_EQ(w->FileName(), map);

    prompt.requests.clear();
    const QString picture = Path(QStringLiteral("季度计划.png"));
    prompt.fileAnswers.enqueue(picture);
    Run(DMUI->actExportBmp);
    ASSERT_EQ(prompt.requests.size(), 1);
    // The request's caption carries the proposed path: the saved map's folder and base name with
    // the png suffix.
    EXPECT_EQ(prompt.requests.first().caption, picture);
    EXPECT_TRUE(QFileInfo(picture).isFile());
    EXPECT_TRUE(Tip().contains(QDir::toNativeSeparators(picture))) << Tip().toStdString();

    // The JPEG entry chosen last proposes its own suffix next time.
    prompt.requests.clear();
    prompt.fileAnswers.enqueue(Path(QStringLiteral("other.jpg")));
    prompt.filterAnswers.enqueue(1);
    Run(DMUI->actExportBmp);
    // No file answer is queued for the next run, so its dialog is cancelled and only its proposal
    // is read.
    prompt.requests.clear();
    Run(DMUI->actExportBmp); // cancelled
    ASSERT_EQ(prompt.requests.size(), 1);
    // The base name still comes from the map, not from other.jpg; only the suffix follows the
    // entry chosen last.
    EXPECT_EQ(prompt.requests.first().caption, Path(QStringLiteral("季度计划.jpg")));
}

TEST_F(ExportTest, APictureOfASelectedMapIsThePictureOfTheUnselectedMap)
{
    CreateMain();
    TfrmDiagram *w = Windows().first();
    TORBGraphicFrame *frame = w->CurrentFrame();
    auto *central = frame->GetItem(0);
    auto *topic = new TORBChildNode;
    topic->SetText(QStringLiteral("子题"));
    topic->SetLink(QStringLiteral("https://example.com"));
    central->AddChild(topic);
    auto exported = [&](const QString &name) {
        const QString path = Path(name);
        prompt.fileAnswers.enqueue(path);
        Run(DMUI->actExportBmp);
        return QImage(path);
    };

    frame->SelClear();
    const QImage plain = exported(QStringLiteral("plain.png"));
    ASSERT_FALSE(plain.isNull());
    topic->DoClick(); // the current topic: grey fill and dotted frame on the sheet
    frame->SelAdd(central);
    topic->LinkIcon().IsEnter(topic, topic->LinkIcon().Rect().center()); // hovered marker
    ASSERT_TRUE(topic->Selection());
    ASSERT_TRUE(topic->IsFocus());
    const QImage selected = exported(QStringLiteral("selected.png"));
    // Same pixels with a selection, focus and a hovered link marker as with nothing selected.
    EXPECT_EQ(selected, plain);
}
