#include "program.hpp"

#include <cstdio>

int main() {
    return fraclit::runProgram(stdout, stderr);
}
