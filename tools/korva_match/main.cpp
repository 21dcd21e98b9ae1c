// korva-match: matches a measured well test from a CSV file on the type-curve plot.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "korva_match/app.h"
#include "korva_match/cleanup.h"

int main(int argc, char** argv) {
    // A standard stream the program was started without is held by /dev/null, read-only: no
    // file the run opens takes its number, and what is printed there fails as a write.
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF && ::open("/dev/null", O_RDONLY) != fd) return korva::match::kExitBadInput;
    // First, before any thread: what a stopped run leaves is removed.
    korva::match::InstallSignalCleanup();
    std::vector<std::string> args(argv, argv + argc);
    const int code = korva::match::RunKorvaMatch(args, std::cout, std::cerr);
    if (korva::match::BrokenPipe()) korva::match::EndByBrokenPipe();
    return code;
}
