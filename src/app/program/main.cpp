/*
 * Registers the web tab types, then runs the application with the command-line arguments.
 */
#include "app/application_start.h"
#include "ui/web/web_tabs.h"

int main(int argc, char** argv)
{
    RegisterWebTabs();
    return SqlqrxMain(argc, argv);
}
