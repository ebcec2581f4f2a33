#include "CVApplication.h"

#include "CVError.h"
#include "CVPrompt.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

CVApplication::CVApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Standard dialog buttons ("确定", "取消"...) in the interface's language.
    auto *translator = new QTranslator(this);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    else
        delete translator;
}

CVApplication::~CVApplication() = default;

bool CVApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        HandleException(error);
    } catch (...) {
        CVPrompt::ShowException(QStringLiteral("发生未知错误"));
    }
    return false;
}

void CVApplication::HandleException(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const CVError *>(&error))
        CVPrompt::ShowException(own->message());
    else
        CVPrompt::ShowException(QString::fromLocal8Bit(error.what()));
}
