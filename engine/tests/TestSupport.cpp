#include "TestNode.h"

#include "CVKeyState.h"

#include <QApplication>

#include <gtest/gtest.h>

HeldKeys::HeldKeys(Qt::KeyboardModifiers mods)
{
    CVKeyState::SetSource([mods] { return mods; });
}

HeldKeys::~HeldKeys()
{
    CVKeyState::SetSource([] { return Qt::KeyboardModifiers(); });
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // No real keyboard in tests: nothing is held unless a test says so.
    CVKeyState::SetSource([] { return Qt::KeyboardModifiers(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
