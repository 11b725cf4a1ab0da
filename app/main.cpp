/*
 * Hands the process arguments to main_entry and returns its result as the exit status.
 */
#include "shell/mainentry.h"

int main(int argc, char** argv)
{
    return main_entry(argc, argv);
}
