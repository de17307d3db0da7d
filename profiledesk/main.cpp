/*
 * Passes the command line to ProfileDeskMain, whose result becomes the exit code.
 */
#include "profiledesk/ProfileDeskMain.h"

int main(int argc, char** argv)
{
    return ProfileDeskMain(argc, argv);
}
