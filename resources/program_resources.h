#ifndef GW_RESOURCES_PROGRAM_RESOURCES_H
#define GW_RESOURCES_PROGRAM_RESOURCES_H

// The compiled-in resource tree ("/images"). Every program that links
// gw_resources registers it before main and releases it at exit; these two
// are the same steps as callable functions.
int initProgramResources();
int cleanupProgramResources();

#endif // GW_RESOURCES_PROGRAM_RESOURCES_H
