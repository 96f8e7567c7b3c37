#include "TestMain.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, TestMain::Run>& registry()
{
    static std::map<std::string, TestMain::Run> tests;
    return tests;
}

} // namespace

TestMain::Registration::Registration(const char* testClass, Run run)
{
    if (!registry().emplace(testClass, run).second) {
        std::fprintf(stderr, "test class %s is registered twice\n", testClass);
        std::abort();
    }
}

// `<program> <test class> [QtTest options]` runs that class with the options; a
// program of a single class also runs it without its name, as before.
int main(int argc, char** argv)
{
    const auto& tests = registry();
    if (argc > 1) {
        const auto found = tests.find(argv[1]);
        if (found != tests.end()) {
            std::vector<char*> args(argv, argv + argc);
            args.erase(args.begin() + 1);
            args.push_back(nullptr);
            return found->second(argc - 1, args.data());
        }
    }
    if (tests.size() == 1)
        return tests.begin()->second(argc, argv);
    std::fprintf(stderr, "usage: %s <test class> [QtTest options]\ntest classes:\n", argv[0]);
    for (const auto& test : tests)
        std::fprintf(stderr, "  %s\n", test.first.c_str());
    return 2;
}
