/*
 * Opens a family's libraries at the first lookup and searches them in the order given; a library
 * or function that is missing ends the program, so callers never get a null address.
 */
#include "breakfill/OnDemand.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace OnDemand {

namespace {

[[noreturn]] void unusable(const char* family, const char* what, const char* why)
{
    std::fprintf(stderr, "%s cannot be used (%s): %s\n", family, what, why ? why : "not found");
    std::fflush(stderr);
    std::abort();
}

} // namespace

Family::Family(const char* what, std::initializer_list<const char*> libraries)
    : mWhat(what), mNames(libraries)
{
}

void Family::load()
{
    for (const char* name : mNames) {
        // RTLD_NOW makes unresolved symbols fail here, with a message, not in some later call.
        void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            unusable(mWhat, name, dlerror());
        mHandles.push_back(handle);
    }
}

void* Family::Function(const char* name)
{
    std::call_once(mLoaded, [this] { load(); });
    for (void* handle : mHandles)
        if (void* p = dlsym(handle, name))
            return p;
    unusable(mWhat, name, "no such function in the libraries");
}

} // namespace OnDemand
