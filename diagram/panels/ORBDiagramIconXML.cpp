/*
 * Reads a two-level icon list. A main Config.xml names groups by caption and folder, and each
 * group folder's own Config.xml names that group's icons. LoadIconsList walks these lists in
 * order, reports each group and each existing icon file through two callbacks, and stops with a
 * warning at the first list it cannot read. LoadDiagramPalette fills an image list and a list of
 * groups through those callbacks, loading each icon at 16 x 16.
 */
#include "ORBDiagramIconXML.h"

#include "CVImageList.h"
#include "CVPrompt.h"
#include "ORBFuncUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QXmlStreamReader>

namespace {

struct ListEntry
{
    QString caption;
    QString path;
};

// The child elements of the document element with their `caption` and
// `path` texts (missing ones read as empty); false when the file cannot be
// read or is not well-formed.
bool ReadList(const QString &fileName, QList<ListEntry> &entries)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    QList<ListEntry> read;
    // Depth 1 is the document element, depth 2 one entry, and depth 3 a field of that entry;
    // deeper elements are only counted.
    int depth = 0;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) {
                sawRoot = true;
            } else if (depth == 2) {
                read.append(ListEntry());
            } else if (depth == 3) {
                const QStringView name = xml.name();
                const bool caption = name == QLatin1String("caption");
                const bool path = name == QLatin1String("path");
                if (caption || path) {
                    const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    --depth; // readElementText consumed the end element
                    // The first element of a name counts, as a look-up by name finds it.
                    QString &slot = caption ? read.last().caption : read.last().path;
                    // A null slot means the field is not yet set. Empty text is stored as a
                    // non-null empty string, so a later element of the same name still cannot
                    // replace it.
                    if (slot.isNull())
                        slot = text.isNull() ? QStringLiteral("") : text;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (xml.hasError() || !sawRoot)
        return false;
    // On failure the caller's list is left as it was.
    entries = read;
    return true;
}

QString Slashed(QString path)
{
    // Backslash separators in the XML become forward slashes, which Qt's file classes accept on
    // every platform.
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

TORBDiagramIconXML::TORBDiagramIconXML()
    : FileName(AppPath() + QStringLiteral("DiagramRes/Config.xml"))
{
}

bool TORBDiagramIconXML::LoadIconsList()
{
    FWarning.clear();
    const QString fileName = Slashed(FileName);
    QList<ListEntry> groups;
    if (!ReadList(fileName, groups)) {
        FWarning = QStringLiteral("无法读取图标列表“%1”。").arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    // Group folders lie beside the main list ("DiagramRes/<path>/").
    const QString base = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
    // Each group is reported before its icons, so its index i matches the HeaderIndex its icons
    // carry. Groups reported before a failing list stay with the caller.
    for (int i = 0; i < groups.size(); ++i) {
        if (OnInitHeader)
            OnInitHeader(groups.at(i).caption);
        QString folder = base + Slashed(groups.at(i).path);
        // Example: the path "arrows" becomes base + "arrows/", and a path that already ends in a
        // slash is kept as it is.
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        const QString listName = folder + QStringLiteral("Config.xml");
        QList<ListEntry> icons;
        if (!ReadList(listName, icons)) {
            FWarning = QStringLiteral("无法读取图标列表“%1”。").arg(QDir::toNativeSeparators(listName));
            return false;
        }
        for (const ListEntry &icon : icons) {
            TORBDiagramIconType report;
            report.HeaderIndex = i;
            report.Caption = icon.caption;
            report.FileName = folder + Slashed(icon.path);
            // A file that is not there takes no position.
            if (QFileInfo(report.FileName).isFile() && OnLoadIconFile)
                OnLoadIconFile(report);
        }
    }
    return true;
}

QImage LoadDiagramIcon(const QString &fileName)
{
    QImageReader reader(fileName);
    // An icon file holds several sizes; take the one closest to 16 x 16.
    QImage best;
    do {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        // The strict comparison keeps the earlier frame on a tie; frames 32, 16 and 48 pixels wide
        // select the 16.
        if (best.isNull() || qAbs(image.width() - 16) < qAbs(best.width() - 16))
            best = image;
    } while (reader.jumpToNextImage());
    // When no frame can be read, a null image is returned, and the palette replaces it with a
    // placeholder.
    if (best.isNull())
        return {};
    if (best.size() != QSize(16, 16))
        best = best.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return best.convertToFormat(QImage::Format_ARGB32);
}

// A 16 x 16 transparent image with a grey framed box crossed by two diagonals.
QImage DiagramIconPlaceholder()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QColor(150, 150, 150));
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(1, 1, 13, 13);
    p.drawLine(4, 4, 11, 11);
    p.drawLine(11, 4, 4, 11);
    return image;
}

QList<TDiagramIconGroup> LoadDiagramPalette(TCVImageList &images, QWidget *parent, const QString &fileName)
{
    images.Clear();
    QList<TDiagramIconGroup> groups;
    TORBDiagramIconXML reader;
    if (!fileName.isEmpty())
        reader.FileName = fileName;
    reader.OnInitHeader = [&](const QString &caption) { groups.append(TDiagramIconGroup{caption, {}, {}}); };
    reader.OnLoadIconFile = [&](const TORBDiagramIconType &icon) {
        QImage image = LoadDiagramIcon(icon.FileName);
        // Later icons keep their positions even when one picture is broken.
        images.Add(image.isNull() ? DiagramIconPlaceholder() : image);
        // The header callback has already run for this group index, so the index is within groups.
        TDiagramIconGroup &group = groups[icon.HeaderIndex];
        // Positions index into images. With three icons in the first group, the second group's
        // first icon gets position 3.
        group.Positions.append(images.Count() - 1);
        group.Captions.append(icon.Caption);
    };
    // On failure, the groups read so far are still returned after the warning.
    if (!reader.LoadIconsList())
        CVPrompt::MessageBox(parent, reader.Warning() + QStringLiteral("\n图标面板只显示已读取的图标。"),
                             QStringLiteral("Corvanta"), CVPrompt::MB_OK, CVPrompt::MB_ICONWARNING);
    return groups;
}
