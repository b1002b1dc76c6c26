/*
 * Hands the program's arguments to runEditor and returns its exit code.
 */
#include "editormain.h"

int main(int argc, char *argv[])
{
    return runEditor(argc, argv);
}
