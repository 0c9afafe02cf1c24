// A program that only links: the library linked whole into it must find
// every symbol it uses in itself and the libraries below it.
int main() {
  return 0;
}
