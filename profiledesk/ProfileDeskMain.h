#pragma once

// Runs the profile manager program in an application that already exists; its exit code.
int RunProfileDesk();
// The whole program: makes the application, then runs it.
int ProfileDeskMain(int argc, char** argv);
