#pragma once
// What the dialog tests share: topic builders on a sheet, a fixed text
// measure (10 pixels a character) and a way to answer a dialog by pressing
// one of its buttons.

#include "TestKit.h"
#include "TopicBuilders.h"

#include <gtest/gtest.h>

#include "ORBChildNode.h"
#include "ORBFrameEx.h"
#include "ORBMainNode.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPushButton>

#include <functional>


// The dialog's child of that object name; fails the test when missing.
template <class T>
T *Find(QObject *dialog, const char *name)
{
    T *child = dialog->findChild<T *>(QString::fromLatin1(name));
    if (!child)
        ADD_FAILURE() << "no child " << name;
    return child;
}

// An answer that runs fill on the dialog, then clicks the named button and
// answers what the click left as the dialog's result.
std::function<int(QDialog *)> Press(const char *button,
                                    std::function<void(QDialog *)> fill = {});
// An answer that closes the dialog as Esc or the close box do.
std::function<int(QDialog *)> Dismiss(std::function<void(QDialog *)> fill = {});
