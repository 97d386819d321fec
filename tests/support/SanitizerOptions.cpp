// The leak checker of this GCC can read a garbage range from the dynamic TLS of the GL driver
// that the window tests load, and crash at exit after a passing test. Not tracking
// __tls_get_addr keeps it off that range; a pointer it then fails to see would be reported as
// a leak, never hidden. Only the test program takes this; the game's own runs are unchanged.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
