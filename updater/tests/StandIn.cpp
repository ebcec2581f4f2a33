// Stands in for the main program in the updater's tests: runs until a signal
// ends it; "--ignore-term" makes it ignore SIGTERM, so only SIGKILL ends it.

#include <csignal>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--ignore-term") == 0)
            std::signal(SIGTERM, SIG_IGN);
    for (;;)
        pause();
}
