// Font configuration and Cairo's font cache live for the whole process and are never freed; the
// leak checker of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n";
}
