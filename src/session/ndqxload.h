#pragma once
// Finding the driver library and its operations at run time.

// One operation of the library, resolved on first use.
struct DriverOperation {
    const char *name;
    void *address = nullptr;
    bool missing = false;    // the library loaded has no such operation
    unsigned generation = 0; // the load of the library that address and missing belong to
};

// The operation's address, or null when the library or the operation cannot
// be had; then the user has been told which (a missing library once per
// attempt to load it: at the first call, and again at each nInitSW, which
// starts every session; a missing operation once while that library stays
// loaded).
void *ResolveDriverOperation(DriverOperation &operation);

// The file the library is loaded from: libndqx_w3v.so, found the way the
// dynamic linker finds libraries. Tests name another one; an empty name
// restores the default. Forgets what was resolved before.
void SetDriverLibraryFile(const char *file);
