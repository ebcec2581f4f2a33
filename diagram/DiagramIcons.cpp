/*
 * Supplies the editor's images. Command icons are read from PNG files in AppPath()'s
 * DiagramCommands folder and cached by index, while the sheet, notes and close glyphs are painted
 * on transparent pixmaps on every call. AddDocument reuses command image 0, with a blank 16-pixel
 * pixmap when that image is missing.
 */
#include "DiagramIcons.h"

#include "ORBFuncUtils.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap canvas(int w, int h)
{
    QPixmap pm(w, h);
    // A new QPixmap's contents are undefined, so it is filled before anything is drawn on it.
    pm.fill(Qt::transparent);
    return pm;
}

QString commandFile(int index, int size)
{
    // For example, index 7 at size 32 gives AppPath() followed by "DiagramCommands/7_32.png".
    return AppPath() + QStringLiteral("DiagramCommands/%1_%2.png").arg(index).arg(size);
}

} // namespace

namespace DiagramIcons {

QIcon Command(int index)
{
    if (index < 0)
        return {};
    // The pictures are drawn when the program is built (tools/diagramicons)
    // and read once per index.
    static QHash<QString, QIcon> loaded;
    // The key includes AppPath(), so a different application path gets its own cache entry.
    const QString key = AppPath() + QString::number(index);
    auto it = loaded.constFind(key);
    if (it != loaded.constEnd())
        return *it;
    QIcon icon;
    // Only the sizes whose files exist are added. If neither exists, the null icon is cached as
    // well, so the files are not searched for again.
    for (int size : {16, 32}) {
        const QString file = commandFile(index, size);
        if (QFileInfo::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    loaded.insert(key, icon);
    return icon;
}

QPixmap AddDocument()
{
    // A null icon yields a null pixmap, which the check below replaces with a blank one.
    const QPixmap pm = Command(0).pixmap(16, 16);
    return pm.isNull() ? canvas(16, 16) : pm;
}

QPixmap AddSheet()
{
    QPixmap pm = canvas(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 150, 60), 2));
    p.drawLine(3, 8, 13, 8);
    p.drawLine(8, 3, 8, 13);
    return pm;
}

QPixmap NotesToggle(bool open)
{
    QPixmap pm = canvas(32, 12);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    // The closed state points its apex up at y 3, and the open state points it down at y 9, both
    // centred at x 16.
    const QPolygonF up({QPointF(10, 9), QPointF(22, 9), QPointF(16, 3)});
    const QPolygonF down({QPointF(10, 3), QPointF(22, 3), QPointF(16, 9)});
    p.drawPolygon(open ? down : up);
    return pm;
}

QPixmap Close(const QColor &ink)
{
    QPixmap pm = canvas(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
    return pm;
}

} // namespace DiagramIcons
