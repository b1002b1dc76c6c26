// The command line's answers on a terminal.
#include "commandline.h"

#include <cstdio>

void showAnswer(const CommandLine &line)
{
    std::fputs(line.out.toLocal8Bit().constData(), stdout);
    std::fputs(line.err.toLocal8Bit().constData(), stderr);
    std::fflush(stdout);
}
