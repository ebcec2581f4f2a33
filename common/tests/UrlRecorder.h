#pragma once
// Stands in for the desktop in the tests of Shell and of what calls it:
// records every address handed over for the schemes it takes, and gives
// those schemes back when it goes.

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <initializer_list>

class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    explicit UrlRecorder(std::initializer_list<const char *> schemes)
    {
        for (const char *scheme : schemes) {
            m_schemes << QLatin1String(scheme);
            QDesktopServices::setUrlHandler(m_schemes.last(), this, "open");
        }
    }
    ~UrlRecorder() override
    {
        for (const QString &scheme : std::as_const(m_schemes))
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QStringList opened;
public slots:
    void open(const QUrl &url) { opened << url.toString(); }

private:
    QStringList m_schemes;
};
