/*
 * Keeps one shared set of globals, built on first use.
 */
#include "services/Globals.h"

ProgramGlobals& Globals()
{
    static ProgramGlobals globals;
    return globals;
}

void ResetGlobals()
{
    Globals() = ProgramGlobals{};
}
