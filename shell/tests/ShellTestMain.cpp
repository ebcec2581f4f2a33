// The shell's test programs run inside the program's own application object,
// so failures escaping an event handler take the same path as in the program.

#include "CVApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    CVApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
