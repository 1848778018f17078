#pragma once

// A shared library opened on its first use instead of at start-up. The
// programs reach libpq, CUPS, libzip, pxlib, libxlsxwriter and libqrencode
// only in a few actions, but linking them made every start load them and the
// forty libraries they pull in (TLS, Kerberos, LDAP, GLib …) before the login
// window could show. Each of them now has a file of stubs of the same names as
// its functions (src/core/Lazy*.cpp): the first call opens the library, every
// call goes on to the library's own function, so the calling code is the same
// as with the library linked. libsodium is opened the same way: the login
// window needs it only when the user presses OK.
class LazyLibrary {
public:
    // soname: the name the library is installed under, with its ABI number.
    explicit constexpr LazyLibrary(const char* soname) : soname_(soname) {}

    // The library's function of that name; opens the library on first use.
    // Throws DbError with a Hungarian message when the library or the function
    // is missing (a broken installation).
    void* symbol(const char* name);

private:
    const char* soname_;
    void* handle_ = nullptr;
};

// The function fn of the library lib, typed as its declaration in the
// library's header, looked up once.
#define ZO_LAZY_FN(lib, fn)                                                                        \
    ([]() {                                                                                        \
        static const auto resolved = reinterpret_cast<decltype(&::fn)>((lib).symbol(#fn));         \
        return resolved;                                                                           \
    }())
