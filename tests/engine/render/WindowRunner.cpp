// The window run of `skyferry` without the rest of its command line: the
// rendering test starts this when the executable itself does not dispatch
// to the window module (see RenderTest.cpp).
#include <iostream>

#include "CommandLine.h"
#include "WindowRun.h"

int main(int argc, char** argv) {
    sky::CommandLine cl;
    std::string error;
    if (!cl.parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
        std::cerr << "skyferry: " << error << "\n";
        return 2;
    }
    return sky::runWindow(cl);
}
