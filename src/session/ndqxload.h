#pragma once
// Finding the driver library and its operations at run time.
#include <memory>
#include <set>

// One operation of the library, resolved on first use.
struct DriverOperation {
    const char *name;
    void *address = nullptr;
    bool missing = false;    // the library loaded has no such operation
    unsigned generation = 0; // the load of the library that address and missing belong to
};

// The operation's address, or null when the library or the operation cannot
// be had; then the user has been told which: a missing library once per
// attempt to load it (at the first call, and again at each nInitSW, which
// starts every session), a missing operation as MissingOperationScope says.
void *ResolveDriverOperation(DriverOperation &operation);

// How often a missing operation is told. Outside any scope, at every call, so
// that no press fails without a word. Inside one, once per operation for as
// long as its memory lives: a window's timer ticks share one memory for the
// life of that window, so a storm of ticks gives one box, and one press that
// calls an operation many times gives one box. Scopes nest; the innermost
// holds.
class MissingOperationScope {
public:
    using Memory = std::shared_ptr<std::set<const DriverOperation *>>;
    explicit MissingOperationScope(Memory memory = std::make_shared<Memory::element_type>());
    ~MissingOperationScope();
    MissingOperationScope(const MissingOperationScope &) = delete;
    MissingOperationScope &operator=(const MissingOperationScope &) = delete;

private:
    Memory m_outer;
};

// The file the library is loaded from: libndqx_w3v.so, found the way the
// dynamic linker finds libraries. Tests name another one; an empty name
// restores the default. Forgets what was resolved before.
void SetDriverLibraryFile(const char *file);
