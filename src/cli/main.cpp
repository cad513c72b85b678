// owave: the headless tool.
#include <cstdio>

int main(int argc, char** argv) {
    std::fprintf(stderr, "usage: owave COMMAND ...\n");
    return 2;
}
