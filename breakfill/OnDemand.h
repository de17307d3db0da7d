#pragma once
// Libraries the program loads at their first use instead of at every start. Each function the
// program calls is defined in the program under the library's own name (its header makes sure
// the forms match) and hands on to the library's, looked up on the first call. The program is
// linked with --as-needed, so a library whose every function is defined so is then not among
// the program's libraries; the tests and the other programs link the libraries as usual.
#include <initializer_list>
#include <mutex>
#include <vector>

namespace OnDemand {

// A set of libraries loaded together, named for the messages by what they are for.
class Family {
public:
    Family(const char* what, std::initializer_list<const char*> libraries);

    // The address of the named function in the first library that has it. A library or
    // function that is missing is a broken installation: said plainly, and the program stops
    // as it would have at its start had the library been linked.
    void* Function(const char* name);

private:
    void load();

    const char* mWhat;
    std::vector<const char*> mNames;
    std::vector<void*> mHandles;
    std::once_flag mLoaded;
};

template <typename Fn>
Fn Resolve(Family& family, const char* name)
{
    return reinterpret_cast<Fn>(family.Function(name));
}

} // namespace OnDemand

// The body of a stand-in: the library's function of the same name, looked up once.
#define BF_ON_DEMAND_CALL(family, name, ...)                                          \
    static const auto real = OnDemand::Resolve<decltype(&::name)>(family, #name);   \
    return real(__VA_ARGS__)

// A family's accessor, made on its first call whenever that comes (static objects of other
// files included).
#define BF_ON_DEMAND_FAMILY(accessor, what, ...)                  \
    OnDemand::Family& accessor()                                  \
    {                                                             \
        static OnDemand::Family family(what, {__VA_ARGS__});      \
        return family;                                            \
    }
