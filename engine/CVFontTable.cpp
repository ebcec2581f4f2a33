#include "CVFontTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QTextLayout>

#include <cmath>

namespace {

// A Song face of SimSun's compact metrics, for the Song fonts.
constexpr const char16_t *kSongFace = u"AR PL UMing CN";
// A plain outline face without bitmap strikes, of the metrics of DejaVu Sans
// and about those of Microsoft YaHei: the Hei fonts, and the Chinese glyphs
// of every Latin font (the Song face's thin strokes fade at topic sizes).
constexpr const char16_t *kHeiFace = u"WenQuanYi Micro Hei";
// Always there (fontconfig depends on it): the last resort for Latin text.
constexpr const char16_t *kSansFace = u"DejaVu Sans";
// The platform's Chinese face, when the two above are missing.
constexpr const char16_t *kCjkFace = u"Noto Sans CJK SC";

struct TStandIn
{
    const char16_t *Stored; // as map files write it (matched ignoring case)
    const char16_t *Faces[3];
};

// Stored name -> faces of the same metrics (fonts-wine, fonts-liberation2,
// fonts-arphic-uming, fonts-wqy-microhei).
const TStandIn kTable[] = {
    {u"Tahoma", {u"Tahoma", kSansFace, nullptr}},
    {u"MS Sans Serif", {u"Tahoma", kSansFace, nullptr}},
    {u"Microsoft Sans Serif", {u"Tahoma", kSansFace, nullptr}},
    {u"Segoe UI", {u"Tahoma", kSansFace, nullptr}},
    {u"Verdana", {kSansFace, nullptr, nullptr}},
    {u"Arial", {u"Liberation Sans", kSansFace, nullptr}},
    {u"Helvetica", {u"Liberation Sans", kSansFace, nullptr}},
    {u"Times New Roman", {u"Liberation Serif", nullptr, nullptr}},
    {u"Times", {u"Liberation Serif", nullptr, nullptr}},
    {u"Courier New", {u"Liberation Mono", nullptr, nullptr}},
    {u"Courier", {u"Liberation Mono", nullptr, nullptr}},
    {u"宋体", {kSongFace, nullptr, nullptr}},
    {u"SimSun", {kSongFace, nullptr, nullptr}},
    {u"新宋体", {kSongFace, nullptr, nullptr}},
    {u"NSimSun", {kSongFace, nullptr, nullptr}},
    {u"仿宋", {kSongFace, nullptr, nullptr}},
    {u"仿宋_GB2312", {kSongFace, nullptr, nullptr}},
    {u"FangSong", {kSongFace, nullptr, nullptr}},
    {u"楷体", {kSongFace, nullptr, nullptr}},
    {u"楷体_GB2312", {kSongFace, nullptr, nullptr}},
    {u"KaiTi", {kSongFace, nullptr, nullptr}},
    {u"微软雅黑", {kHeiFace, nullptr, nullptr}},
    {u"Microsoft YaHei", {kHeiFace, nullptr, nullptr}},
    {u"Microsoft YaHei UI", {kHeiFace, nullptr, nullptr}},
    {u"黑体", {kHeiFace, nullptr, nullptr}},
    {u"SimHei", {kHeiFace, nullptr, nullptr}},
};

// Faces of fonts-wine, which installs them outside fontconfig's folders.
const char *const kWineFaces[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

QStringList MakeFamilies(const QString &storedName)
{
    QStringList families;
    if (!storedName.trimmed().isEmpty())
        families.append(storedName);
    const TStandIn *found = nullptr;
    for (const TStandIn &entry : kTable) {
        if (storedName.compare(QString::fromUtf16(entry.Stored), Qt::CaseInsensitive) == 0) {
            found = &entry;
            break;
        }
    }
    if (found) {
        for (const char16_t *face : found->Faces)
            if (face)
                families.append(QString::fromUtf16(face));
    } else {
        families.append(QString::fromUtf16(kSansFace));
    }
    for (const char16_t *face : {kHeiFace, kCjkFace})
        families.append(QString::fromUtf16(face));
    families.removeDuplicates();
    return families;
}

} // namespace

QStringList CV_FontFamilies(const QString &storedName)
{
    // A map names a handful of fonts; the list is asked for every font made.
    static QMutex mutex;
    static QHash<QString, QStringList> made;
    QMutexLocker lock(&mutex);
    auto it = made.constFind(storedName);
    if (it == made.constEnd())
        it = made.insert(storedName, MakeFamilies(storedName));
    return *it;
}

void CV_LoadStandInFonts()
{
    static QMutex mutex;
    static bool loaded = false;
    QMutexLocker lock(&mutex);
    if (loaded || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    loaded = true;
    // A machine with the real Tahoma keeps it.
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return;
    for (const char *path : kWineFaces)
        if (QFile::exists(QString::fromLatin1(path)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(path));
}

TCVLineBox CV_LineBox(const QFont &font)
{
    // A line of Latin and Chinese text draws with the font's face and the
    // face its Chinese glyphs fall back to; the line takes the taller of
    // each. Qt lays such a line out on the larger ascent too.
    QTextLayout layout(QStringLiteral("Agjy\u4e2d\u9898"), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QFontMetrics metrics(font);
    TCVLineBox box;
    box.Ascent = qMax(metrics.ascent(), int(std::ceil(line.ascent() - 0.01)));
    const int descent = qMax(metrics.descent(), int(std::ceil(line.descent() - 0.01)));
    box.Height = qMax(1, box.Ascent + descent);
    return box;
}

bool CV_IsMultiLineTitle(const QString &text)
{
    for (QChar c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    return false;
}

QStringList CV_TitleLines(const QString &text)
{
    if (!CV_IsMultiLineTitle(text))
        return {text};
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    t.replace(QChar::LineSeparator, u'\n');
    t.replace(QChar::ParagraphSeparator, u'\n');
    return t.split(u'\n');
}

QSize CV_TitleExtent(const QFontMetrics &metrics, const TCVLineBox &box, const QString &text)
{
    if (!CV_IsMultiLineTitle(text))
        return QSize(metrics.horizontalAdvance(text), box.Height);
    const QStringList lines = CV_TitleLines(text);
    int width = 0;
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    return QSize(width, box.Height * int(lines.size()));
}
