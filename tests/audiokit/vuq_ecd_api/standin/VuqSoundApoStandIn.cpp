// A stand-in of the kit's audio-effects plug-in, under its file name: its two
// registration entries append "register" or "unregister" to the file that
// KIT_PLUGIN_LOG names and answer what KIT_PLUGIN_RESULT says ("fail": a
// failure code; anything else: success).

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
long answer(const char* call)
{
    if (const char* log = std::getenv("KIT_PLUGIN_LOG")) {
        if (std::FILE* file = std::fopen(log, "a")) {
            std::fprintf(file, "%s\n", call);
            std::fclose(file);
        }
    }
    const char* result = std::getenv("KIT_PLUGIN_RESULT");
    return result && std::strcmp(result, "fail") == 0 ? long(0x80004005u) - long(0x100000000) : 0;
}
} // namespace

extern "C" __attribute__((visibility("default"))) long DllRegisterServer()
{
    return answer("register");
}

extern "C" __attribute__((visibility("default"))) long DllUnregisterServer()
{
    return answer("unregister");
}
