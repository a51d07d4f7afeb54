/*
 * Passes argc and argv to SqlqrxMain and returns its exit code.
 */
#include "app/application_start.h"

int main(int argc, char** argv)
{
    return SqlqrxMain(argc, argv);
}
