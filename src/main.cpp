/*
 * Hands the command line to the application and returns its exit status.
 */
#include "app/ZelvaroApp.h"

int main(int argc, char** argv) { return zelvaro::ZelvaroApp::run(argc, argv); }
