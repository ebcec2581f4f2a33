// The icon palette's reader on small lists made by the tests, and the order
// of the palette the installation ships.

#include "CVImageList.h"
#include "CVScriptedPrompt.h"
#include "ORBDiagramIconXML.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A palette folder: lists written as given, icons as one-colour pictures.
class PaletteFolder
{
public:
    // Each object owns a fresh temporary folder, removed with it; the root ends in a slash so file
    // names are appended directly.
    PaletteFolder() : m_root(m_dir.path() + QStringLiteral("/DiagramRes/")) { QDir().mkpath(m_root); }

    QString MainList() const { return m_root + QStringLiteral("Config.xml"); }
    // Creates any missing parent folders first; a failed open ends only this helper, through
    // ASSERT, with the test marked failed.
    void Write(const QString &name, const QByteArray &content) const
    {
        QDir().mkpath(QFileInfo(m_root + name).absolutePath());
        QFile file(m_root + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Writes a 16 x 16 ARGB32 picture of one colour in the ico format, so pixel (8, 8) of the
    // loaded icon shows which file landed at a position.
    void Icon(const QString &name, QRgb colour) const
    {
        QDir().mkpath(QFileInfo(m_root + name).absolutePath());
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(QImageWriter(m_root + name, "ico").write(image));
    }
    void Remove(const QString &name) const { QFile::remove(m_root + name); }

    // Group A with icons a1-a3 and group B with b1-b2, each its own colour.
    void Standard() const
    {
        // The main list names two groups whose path is their folder; each group list names its
        // icons relative to that folder.
        Write(QStringLiteral("Config.xml"),
              "<groups><g><caption>A</caption><path>A</path></g>"
              "<g><caption>B</caption><path>B</path></g></groups>");
        Write(QStringLiteral("A/Config.xml"),
              "<icons><i><caption>a1</caption><path>a1.ico</path></i>"
              "<i><caption>a2</caption><path>a2.ico</path></i>"
              "<i><caption>a3</caption><path>a3.ico</path></i></icons>");
        Write(QStringLiteral("B/Config.xml"),
              "<icons><i><caption>b1</caption><path>b1.ico</path></i>"
              "<i><caption>b2</caption><path>b2.ico</path></i></icons>");
        // Every icon of both groups is written, so in the standard folder every file exists and
        // decodes.
        for (const auto &[name, colour] : Colours())
            Icon(name, colour);
    }
    static QList<QPair<QString, QRgb>> Colours()
    {
        return {{QStringLiteral("A/a1.ico"), qRgb(200, 0, 0)}, {QStringLiteral("A/a2.ico"), qRgb(0, 200, 0)},
                {QStringLiteral("A/a3.ico"), qRgb(0, 0, 200)}, {QStringLiteral("B/b1.ico"), qRgb(200, 200, 0)},
                {QStringLiteral("B/b2.ico"), qRgb(0, 200, 200)}};
    }

private:
    QTemporaryDir m_dir;
    QString m_root;
};

// Flattens groups to text like "A:a1=0,a2=1 B:b1=2": caption, colon, then caption=position pairs;
// a group with no icons ends at its colon, and no groups give an empty string.
QString Describe(const QList<TDiagramIconGroup> &groups)
{
    QStringList parts;
    for (const TDiagramIconGroup &g : groups) {
        QStringList icons;
        for (int i = 0; i < g.Positions.size(); ++i)
            icons << QStringLiteral("%1=%2").arg(g.Captions.at(i)).arg(g.Positions.at(i));
        parts << g.Caption + QLatin1Char(':') + icons.join(QLatin1Char(','));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

TEST(IconPalette, ReaderCases)
{
    const QRgb a1 = qRgb(200, 0, 0), a3 = qRgb(0, 0, 200), b1 = qRgb(200, 200, 0);
    const struct Case
    {
        const char *what;
        std::function<void(const PaletteFolder &)> arrange;
        const char *groups;
        QList<QRgb> colours; // of the positions in order; 0 for the placeholder
        const char *warnedFile; // "" when no warning is expected
    } cases[] = {
        {"groups of 3 and 2 icons take positions 0-2 and 3-4", [](const PaletteFolder &) {},
         "A:a1=0,a2=1,a3=2 B:b1=3,b2=4", {a1, qRgb(0, 200, 0), a3, b1, qRgb(0, 200, 200)}, ""},
        {"a missing icon file shifts the later positions",
         [](const PaletteFolder &f) { f.Remove(QStringLiteral("A/a2.ico")); },
         "A:a1=0,a3=1 B:b1=2,b2=3", {a1, a3, b1, qRgb(0, 200, 200)}, ""},
        {"an icon that does not decode keeps its position with a placeholder",
         [](const PaletteFolder &f) { f.Write(QStringLiteral("A/a2.ico"), "not an icon"); },
         "A:a1=0,a2=1,a3=2 B:b1=3,b2=4", {a1, 0, a3, b1, qRgb(0, 200, 200)}, ""},
        {"a missing main list warns and gives an empty palette",
         [](const PaletteFolder &f) { f.Remove(QStringLiteral("Config.xml")); }, "", {}, "DiagramRes/Config.xml"},
        {"a malformed group list warns and keeps what was read",
         [](const PaletteFolder &f) { f.Write(QStringLiteral("B/Config.xml"), "<icons><i><caption>b1</i>"); },
         "A:a1=0,a2=1,a3=2 B:", {a1, qRgb(0, 200, 0), a3}, "B/Config.xml"},
        {"a missing group list warns and stops there",
         [](const PaletteFolder &f) { f.Remove(QStringLiteral("A/Config.xml")); }, "A:", {}, "A/Config.xml"},
        {"comments, instructions and text between elements are no entries; \\ and / both work",
         [](const PaletteFolder &f) {
             // The main list has a declaration, comments, an instruction and stray text around the
             // entries, children in either order, and A's path ending in a backslash.
             f.Write(QStringLiteral("Config.xml"),
                     "<?xml version=\"1.0\"?>\n<!-- order is frozen -->\n<groups>\n  <!-- a note -->\n"
                     "  <?palette skip?>\n  stray text\n"
                     "  <g><path>A\\</path><caption>A</caption></g>\n"
                     "  <g><caption>B</caption><path>B</path><!-- b --></g>\n</groups>\n");
             f.Write(QStringLiteral("B/Config.xml"),
                     "<icons><!-- x --><i><path>sub\\b1.ico</path></i><i><caption>b2</caption>"
                     "<path>sub/b2.ico</path></i></icons>");
             f.Icon(QStringLiteral("B/sub/b1.ico"), qRgb(200, 200, 0));
             f.Icon(QStringLiteral("B/sub/b2.ico"), qRgb(0, 200, 200));
         },
         "A:a1=0,a2=1,a3=2 B:=3,b2=4", {a1, qRgb(0, 200, 0), a3, b1, qRgb(0, 200, 200)}, ""},
        {"an empty document element is an empty palette",
         [](const PaletteFolder &f) { f.Write(QStringLiteral("Config.xml"), "<groups/>"); }, "", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PaletteFolder folder;
        folder.Standard();
        c.arrange(folder);
        // The scripted prompt collects the messages the reader would show, checked at the end of
        // the case.
        CVScriptedPrompt prompt;
        TCVImageList images;
        // One stale image that LoadDiagramPalette must clear; otherwise the image count would
        // exceed the expected colours by one.
        images.Add(QImage(16, 16, QImage::Format_ARGB32)); // a palette read before goes
        const QList<TDiagramIconGroup> groups = LoadDiagramPalette(images, nullptr, folder.MainList());
        EXPECT_EQ(Describe(groups), QString::fromUtf8(c.groups));
        // Only positions are stored, so the image count equals the expected colours; in the
        // missing-a2 case that is 4, not 5.
        ASSERT_EQ(images.Count(), c.colours.size());
        for (int i = 0; i < images.Count(); ++i) {
            const QImage image = images.GetImage(i);
            EXPECT_EQ(image.size(), QSize(16, 16));
            EXPECT_EQ(image.format(), QImage::Format_ARGB32);
            // A colour of 0 in the case means the placeholder, compared image to image; any other
            // is checked at the centre pixel.
            if (c.colours.at(i))
                EXPECT_EQ(image.pixel(8, 8), 0xff000000u | c.colours.at(i)) << "position " << i;
            else
                EXPECT_EQ(image, DiagramIconPlaceholder()) << "position " << i;
        }
        const QStringList messages = prompt.messages();
        // A case naming a file expects exactly one message that contains it; otherwise none.
        if (*c.warnedFile) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.first().contains(QLatin1String(c.warnedFile))) << messages.first().toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
    }
}

TEST(IconPalette, ReaderStartsAtTheProgramFolderAndReportsHeadersBeforeTheirIcons)
{
    // A default-built reader points at DiagramRes/Config.xml, as the header says for the program
    // folder.
    EXPECT_TRUE(TORBDiagramIconXML().FileName.endsWith(QLatin1String("/DiagramRes/Config.xml")));
    PaletteFolder folder;
    folder.Standard();
    TORBDiagramIconXML reader;
    reader.FileName = folder.MainList();
    QStringList events;
    reader.OnInitHeader = [&](const QString &caption) { events << QStringLiteral("header ") + caption; };
    reader.OnLoadIconFile = [&](const TORBDiagramIconType &icon) {
        events << QStringLiteral("%1 %2 %3").arg(icon.HeaderIndex).arg(icon.Caption,
                                                                      QFileInfo(icon.FileName).fileName());
    };
    // Headers arrive before their icons, and HeaderIndex counts groups from 0, so B's icons carry
    // 1.
    EXPECT_TRUE(reader.LoadIconsList());
    EXPECT_EQ(events, QStringList({"header A", "0 a1 a1.ico", "0 a2 a2.ico", "0 a3 a3.ico", "header B",
                                   "1 b1 b1.ico", "1 b2 b2.ico"}));
    EXPECT_TRUE(reader.Warning().isEmpty());
}

// Topics store icon positions, so the shipped order may only grow at the end.
TEST(IconPalette, ShippedOrderOnlyEverGrowsAtTheEnd)
{
    // The first 74 entries of the shipped palette as paths below DiagramRes; topics refer to these
    // positions, so these entries must keep their order.
    const QStringList golden = {
        "Priority/priority1.ico", "Priority/priority2.ico", "Priority/priority3.ico",
        "Priority/priority4.ico", "Priority/priority5.ico", "Priority/priority6.ico",
        "Priority/priority7.ico", "Priority/priority8.ico", "Priority/priority9.ico",
        "Progress/progress0.ico", "Progress/progress25.ico", "Progress/progress50.ico",
        "Progress/progress75.ico", "Progress/progress100.ico", "Progress/paused.ico",
        "Progress/cancelled.ico", "Progress/clock.ico",
        "Flags/flag-red.ico", "Flags/flag-orange.ico", "Flags/flag-yellow.ico", "Flags/flag-green.ico",
        "Flags/flag-blue.ico", "Flags/flag-purple.ico", "Flags/flag-gray.ico", "Flags/flag-black.ico",
        "Faces/smile.ico", "Faces/laugh.ico", "Faces/neutral.ico", "Faces/sad.ico", "Faces/angry.ico",
        "Faces/surprised.ico", "Faces/wink.ico", "Faces/sleepy.ico",
        "Signs/check.ico", "Signs/cross.ico", "Signs/question.ico", "Signs/exclamation.ico",
        "Signs/info.ico", "Signs/plus.ico", "Signs/minus.ico", "Signs/star.ico", "Signs/heart.ico",
        "Signs/idea.ico", "Signs/warning.ico", "Signs/stop.ico",
        "Arrows/up.ico", "Arrows/down.ico", "Arrows/left.ico", "Arrows/right.ico", "Arrows/up-left.ico",
        "Arrows/up-right.ico", "Arrows/down-left.ico", "Arrows/down-right.ico", "Arrows/refresh.ico",
        "Arrows/both-ways.ico",
        "Office/phone.ico", "Office/mail.ico", "Office/calendar.ico", "Office/person.ico",
        "Office/people.ico", "Office/money.ico", "Office/chart.ico", "Office/key.ico", "Office/lock.ico",
        "Office/home.ico", "Office/book.ico",
        "Files/folder.ico", "Files/folder-open.ico", "Files/archive.ico", "Files/file.ico",
        "Files/text.ico", "Files/picture.ico", "Files/link.ico", "Files/attachment.ico",
    };
    const QStringList groups = {"优先级", "进度", "旗帜", "表情", "符号", "箭头", "办公", "文件"};
    // The installed palette, not a temporary copy, is read here.
    const QString root = QStringLiteral(CV_INSTALL_DIR "/DiagramRes/");

    TORBDiagramIconXML reader;
    reader.FileName = root + QStringLiteral("Config.xml");
    QStringList headers, files;
    reader.OnInitHeader = [&](const QString &caption) { headers << caption; };
    reader.OnLoadIconFile = [&](const TORBDiagramIconType &icon) {
        // Strips the root so entries compare as group-folder/file paths.
        files << icon.FileName.mid(root.size());
        // Each listed icon that exists must also decode, since one that does not would show as a
        // placeholder at its position.
        EXPECT_FALSE(LoadDiagramIcon(icon.FileName).isNull()) << icon.FileName.toStdString();
        EXPECT_FALSE(icon.Caption.isEmpty());
    };
    ASSERT_TRUE(reader.LoadIconsList()) << reader.Warning().toStdString();
    // New icons may follow the golden list but not replace or reorder it: the prefix of the
    // reported files must equal it.
    ASSERT_GE(files.size(), golden.size());
    EXPECT_EQ(files.mid(0, golden.size()), golden);
    // Group captions are checked the same way, by their first eight.
    EXPECT_EQ(headers.mid(0, groups.size()), groups);
    EXPECT_GE(files.size(), 70);
    // What the folder-tree importer stores for its topics.
    EXPECT_EQ(files.at(66), QStringLiteral("Files/folder.ico"));
    // Positions count from the start of the whole palette: 9 + 8 + 8 + 8 + 12 + 10 + 11 = 66 icons
    // precede Files, so folder is 66 and file is 69.
    EXPECT_EQ(files.at(69), QStringLiteral("Files/file.ico"));

    // For review: the shipped palette, 12 icons a row, at three times the size.
    TCVImageList images;
    LoadDiagramPalette(images, nullptr, reader.FileName);
    // Cells are 56 pixels square, 12 per row; the row count rounds up, so 74 icons give 7 rows and
    // a 672 x 392 sheet.
    QImage sheet(12 * 56, (images.Count() + 11) / 12 * 56, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    {
        // The painter lives in its own block so it finishes before the sheet is saved.
        QPainter painter(&sheet);
        // Each icon is scaled to 48 x 48 inside its cell with a 4-pixel margin.
        for (int i = 0; i < images.Count(); ++i)
            painter.drawImage(QRect(i % 12 * 56 + 4, i / 12 * 56 + 4, 48, 48), images.GetImage(i));
    }
    QDir().mkpath(QStringLiteral(CV_TEST_OUTPUT_DIR));
    sheet.save(QStringLiteral(CV_TEST_OUTPUT_DIR "/icon-palette.png"));

    // Every list says, before its document element, that the order is frozen.
    QStringList lists{QStringLiteral("Config.xml")};
    // Every group folder directly under the root is expected to have its own list; a folder
    // without one fails the open below.
    for (const QString &folder : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        lists << folder + QStringLiteral("/Config.xml");
    for (const QString &list : lists) {
        QFile file(root + list);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << list.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        // element finds the first < followed by a letter; a declaration or comment does not match,
        // so it marks the document element's start unless a comment holds such text.
        const int comment = text.indexOf(QLatin1String("<!--"));
        const int element = text.indexOf(QRegularExpression(QStringLiteral("<[A-Za-z]")));
        EXPECT_TRUE(comment >= 0 && comment < element && text.contains(QLatin1String("never reorder")))
            << list.toStdString();
    }
}
