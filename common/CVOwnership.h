#pragma once
// The application object's list of the forms and modules it owns (document
// windows, plug-in user-interface modules, the main window). When the event
// loop has ended the program calls DestroyAll(), which destroys them newest
// first. An object destroyed elsewhere leaves the list by itself.

#include <QList>

class QObject;

namespace CVOwnership {
void Add(QObject *obj);    // once; a second Add keeps the first position
void Remove(QObject *obj); // without destroying it
void DestroyAll();         // newest first, including objects added meanwhile
QList<QObject *> Items();  // oldest first
} // namespace CVOwnership
