/*
 * Fixes the locale to Simplified Chinese for China and formats dates, times and file sizes with
 * it. Install sets that default locale. Given an application object, it then adds Qt's qtbase
 * catalogue if it loads, adds the program's catalogue after it, and forces Qt's own file dialogs
 * with their look.
 */
#include "CVInterfaceLanguage.h"

#include "CVFileDialogLook.h"
#include "CVQtTextCatalogue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLibraryInfo>
#include <QTranslator>

namespace CVInterfaceLanguage {

QLocale Locale()
{
    return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
}

void Install(QCoreApplication *app)
{
    QLocale::setDefault(Locale());
    if (!app)
        return;
    auto *qtTexts = new QTranslator(app);
    if (qtTexts->load(Locale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
    // Installed last, asked first.
    QCoreApplication::installTranslator(new CVQtTextCatalogue(app));
    // A desktop's own file dialog would speak the system's language.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    CVFileDialogLook::Install(app);
}

QString DateTime(const QDateTime &when)
{
    // The long time format without its time zone ("t").
    static const QString timeFormat = [] {
        const QString format = Locale().timeFormat(QLocale::LongFormat);
        QString result;
        bool quoted = false;
        for (QChar c : format) {
            // Quotes toggle literal text, so a 't' inside them stays.
            if (c == u'\'')
                quoted = !quoted;
            if (!quoted && c == u't')
                continue;
            result += c;
        }
        // Collapses the gap left by the zone: "HH:mm:ss t" becomes "HH:mm:ss".
        return result.simplified();
    }();
    const QLocale locale = Locale();
    return locale.toString(when.date(), QLocale::ShortFormat) + u' ' + locale.toString(when.time(), timeFormat);
}

QString FileSize(qint64 bytes)
{
    const QLocale locale = Locale();
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(locale.toString(bytes));
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB"};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    // Stops at PB. 1 610 612 736 bytes gives 1 572 864 KB, then 1536 MB, then 1.5 GB.
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    // One decimal below 100: 40 000 bytes gives 39.1 KB, and 150 000 gives 146 KB.
    return locale.toString(value, 'f', value < 100.0 ? 1 : 0) + u' ' + QLatin1String(units[unit]);
}

} // namespace CVInterfaceLanguage
