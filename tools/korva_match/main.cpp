// korva-match: matches a measured well test from a CSV file on the type-curve plot.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <new>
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
    if (auto problem = korva::match::InstallSignalCleanup()) {
        std::cerr << "korva-match: " << *problem << '\n';
        return korva::match::kExitBadInput;
    }
    int code = korva::match::kExitOk;
    try {
        const std::vector<std::string> args(argv, argv + argc);
        code = korva::match::RunKorvaMatch(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "korva-match: memory ran out\n";
        code = korva::match::kExitBadInput;
    }
    if (korva::match::BrokenPipe()) korva::match::EndByBrokenPipe();
    return code;
}
