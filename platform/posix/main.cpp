// Process entry of the Linux stand-in: arguments 1..n to launcher::main.
#include "run/main.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return launcher::main(args);
}
