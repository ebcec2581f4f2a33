/*
 * Answers modifier queries from an installed function when one is set, otherwise from the live key
 * state when a QGuiApplication runs, and otherwise reports no modifiers; each Down helper tests
 * one flag.
 */
#include "CVKeyState.h"

#include <QGuiApplication>

namespace {
std::function<Qt::KeyboardModifiers()> &Source()
{
    static std::function<Qt::KeyboardModifiers()> source;
    return source;
}
} // namespace

namespace CVKeyState {

Qt::KeyboardModifiers Modifiers()
{
    if (Source())
        return Source()();
    // qobject_cast yields null for a plain QCoreApplication or no instance, so headless runs get
    // NoModifier.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::queryKeyboardModifiers();
    return Qt::NoModifier;
}

bool CtrlDown()
{
    return Modifiers().testFlag(Qt::ControlModifier);
}

bool ShiftDown()
{
    return Modifiers().testFlag(Qt::ShiftModifier);
}

bool AltDown()
{
    return Modifiers().testFlag(Qt::AltModifier);
}

void SetSource(std::function<Qt::KeyboardModifiers()> source)
{
    Source() = std::move(source);
}

} // namespace CVKeyState
