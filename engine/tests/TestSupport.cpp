/*
 * Test program entry point: runs every registered test without a set-up hook.
 */
#include "TestKit.h"

int main(int argc, char **argv)
{
    return RunTests(argc, argv);
}
