#include <cstdio>

int main() {
    std::puts("arena: the game is being built; nothing to play yet.");
    return 0;
}
