// Linked into every executable of a sanitized tree (see Sanitize.cmake). ASAN_OPTIONS and LSAN_OPTIONS given
// at run time still override what is said here.
//
// intercept_tls_get_addr=0: the runtime's (clang up to 16, gcc up to 13) __tls_get_addr interceptor misreads
// the dynamic TLS blocks of a threaded program (the GL driver's threads, the audio thread, the decode
// workers), and the leak check at exit then dies in its tracer ("Tracer caught signal 11") after every test
// passed, most often on a loaded machine. The leak check itself stays on.
extern "C" const char* __lsan_default_options()
{
    return "intercept_tls_get_addr=0";
}
