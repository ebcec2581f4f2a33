#include "CVApplication.h"

#include "CVError.h"
#include "CVInterfaceLanguage.h"
#include "CVPrompt.h"

CVApplication::CVApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Chinese texts, dates and numbers, whatever the system's locale.
    CVInterfaceLanguage::Install(this);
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
    if (const auto *own = dynamic_cast<const CVError *>(&error)) {
        // The user reads the message; the technical detail goes to the log.
        if (!own->detail().isEmpty())
            qWarning("Corvanta: %s (%s)", qPrintable(own->message()), qPrintable(own->detail()));
        CVPrompt::ShowException(own->message());
    }
    else
        CVPrompt::ShowException(QString::fromLocal8Bit(error.what()));
}
