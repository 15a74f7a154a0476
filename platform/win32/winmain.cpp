// Process entry of the Windows program: arguments 1..n as UTF-8 to launcher::main.
#include "platform/system.h"
#include "run/main.h"

// windows.h before the headers that build on it.
#include <windows.h>

#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv) {
        for (int i = 1; i < count; ++i)
            args.push_back(argv[i] ? platform::toUtf8(argv[i]) : std::string());
        LocalFree(argv);
    }
    return launcher::main(args);
}
