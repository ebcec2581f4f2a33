#pragma once
// Where the icon palette's pictures come from. DiagramRes/Config.xml beside
// the program lists the groups, one child element of the root each, with a
// `caption` and the group's folder as `path`; each group folder has its own
// Config.xml listing its icons the same way. Topics store an icon as its
// position in that combined order, counting only files that exist.

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class QWidget;
class TCVImageList;

// The report of one icon.
struct TORBDiagramIconType
{
    int HeaderIndex = 0; // the group's place among the main list's groups
    QString Caption;
    QString FileName; // full name of the icon file
};

class TORBDiagramIconXML
{
public:
    // FileName: the program folder + "DiagramRes/Config.xml".
    TORBDiagramIconXML();

    // Reports every group (OnInitHeader, before its icons) and every icon
    // whose file exists (OnLoadIconFile). Paths may use "\" or "/".
    // Comments and other nodes that are not elements are skipped. A list
    // that is missing or not well-formed ends the reading: what was
    // reported stays, the answer is false and Warning() names the file.
    bool LoadIconsList();
    QString Warning() const { return FWarning; }

    QString FileName;
    std::function<void(const QString &caption)> OnInitHeader;
    std::function<void(const TORBDiagramIconType &icon)> OnLoadIconFile;

private:
    QString FWarning;
};

// One icon file at the palette's size and depth (16 x 16, ARGB32); a null
// image when it does not decode.
QImage LoadDiagramIcon(const QString &fileName);
// The picture that holds the position of an icon that does not decode.
QImage DiagramIconPlaceholder();

// One group of the palette as the icon panel shows it.
struct TDiagramIconGroup
{
    QString Caption;
    QList<int> Positions;  // the icons' positions in the image list
    QStringList Captions;  // their captions, in the same order
};

// Reads the installation's palette into images (cleared first; each icon at
// its position, a placeholder for one that does not decode) and answers the
// groups. A missing or broken list is told in one warning box on parent,
// and the palette keeps what was read before it.
QList<TDiagramIconGroup> LoadDiagramPalette(TCVImageList &images, QWidget *parent = nullptr,
                                            const QString &fileName = QString());
