#include "CVKeyboardState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {
// The X keyboard's Num Lock indicator: 1 on, 0 off, -1 when there is no X
// display. Defined at the end of the file, after the X headers, whose macros
// would clash with Qt's names.
int x11NumLockIndicator();
} // namespace

TCVKeyboardState::TCVKeyboardState(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    ReadNumLockIndicator();
}

TCVKeyboardState::~TCVKeyboardState()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool TCVKeyboardState::NumLockOn() const
{
    return FNumLockIndicator >= 0 ? FNumLockIndicator == 1 : FNumLockOn;
}

void TCVKeyboardState::ReadNumLockIndicator()
{
    FNumLockIndicator = x11NumLockIndicator();
}

bool TCVKeyboardState::eventFilter(QObject *watched, QEvent *event)
{
    // Every key press first reaches its window as a shortcut override
    // (once, before any shortcut runs and before the key press itself,
    // which a shortcut such as the editor's Insert swallows); later copies
    // go to widgets. Count the press there.
    if (event->type() == QEvent::ShortcutOverride && watched->isWindowType()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat()) {
            if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier)
                FInsertOn = !FInsertOn;
            else if (key->key() == Qt::Key_NumLock) {
                FNumLockOn = !FNumLockOn;
                ReadNumLockIndicator();
            }
        }
    } else if (event->type() == QEvent::ApplicationActivate) {
        // Num Lock may have changed in another program meanwhile.
        ReadNumLockIndicator();
    }
    return QObject::eventFilter(watched, event);
}

#ifdef CV_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace {
int x11NumLockIndicator()
{
#ifdef CV_HAVE_X11
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return -1;
    // The atom is fixed for the display's lifetime: one round trip, not one per tick.
    static Display *atomDisplay = nullptr;
    static Atom numLock = 0;
    if (atomDisplay != display) {
        numLock = XInternAtom(display, "Num Lock", False);
        atomDisplay = display;
    }
    Bool on = False;
    if (numLock == 0 || !XkbGetNamedIndicator(display, numLock, nullptr, &on, nullptr, nullptr))
        return -1;
    return on ? 1 : 0;
#else
    return -1;
#endif
}
} // namespace
