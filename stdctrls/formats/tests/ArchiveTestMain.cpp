// The archive importers' test programs: a GUI application (topics measure
// text) with a fixed text measure, so that places are exact numbers.

#include "ArchiveTestSupport.h"

#include "CVKeyState.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    CVKeyState::SetSource([] { return Qt::KeyboardModifiers(); });
    InstallFixedTextMeasure();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
