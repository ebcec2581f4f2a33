#pragma once
// The application object. Its default exception handler catches a failure
// that escapes an event handler (a CVError carries the Chinese message) and
// shows it in an error box through CVPrompt, so no exception crosses the
// event loop. It also makes the interface Chinese (CVInterfaceLanguage).

#include <QApplication>

#include <exception>

class CVApplication : public QApplication
{
    Q_OBJECT

public:
    CVApplication(int &argc, char **argv);
    ~CVApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // The default handler's box, for code that catches a failure itself and
    // goes on.
    static void HandleException(const std::exception &error);
};
