#include <cstdio>

int main() {
  std::puts("kalvex: the full-screen program is not built yet.");
  return 0;
}
