#include <cstdio>

int main() {
    std::puts("HEARTHRECKONER: the console is not built yet.");
    return 0;
}
