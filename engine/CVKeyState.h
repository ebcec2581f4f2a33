#pragma once
// The keyboard modifiers held down now, as the sheet's selection rules ask
// for them. Tests and headless tools replace the source.

#include <Qt>

#include <functional>

namespace CVKeyState {
Qt::KeyboardModifiers Modifiers();
bool CtrlDown();
bool ShiftDown();
bool AltDown();
// Replaces where the state comes from; an empty function restores the
// application's own (none without a QGuiApplication).
void SetSource(std::function<Qt::KeyboardModifiers()> source);
} // namespace CVKeyState
