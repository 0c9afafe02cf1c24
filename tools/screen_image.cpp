// Writes the checked screen definitions of a file as a C++ source, for the
// program to hand to dl_open at start-up: the shipped kvx1.toml is then
// not parsed at every start (the parse was a third of the start-up).
//
//   kalvex_screen_image <kvx1.toml> <output .cpp>
//
// Run by the build; the program falls back to parsing for any other file.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "screen/definitions/datalib.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kalvex_screen_image <screen definitions> <output .cpp>\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  scr::DataLibHandle lib = scr::dl_open(argv[1], &error);
  if (!lib || source.empty()) {
    std::fprintf(stderr, "kalvex_screen_image: %s\n", error.c_str());
    return 1;
  }
  const std::string image = scr::dl_image(*lib);
  std::string out;
  out += "// Written by kalvex_screen_image at build time: do not edit.\n";
  out += "#include \"fullscreen/screen_image.h\"\n\nnamespace kvx {\n\nnamespace {\n";
  out += "constexpr unsigned char image[] = {";
  for (std::size_t i = 0; i < image.size(); ++i) {
    out += (i % 16 == 0 ? "\n    " : " ");
    out += std::to_string(static_cast<unsigned char>(image[i])) + ",";
  }
  out += "\n};\n}  // namespace\n\n";
  out += "const scr::DataLibImage& screen_image() {\n";
  out += "  static const scr::DataLibImage shipped{" + std::to_string(source.size()) + "u, " +
         std::to_string(scr::dl_source_hash(source)) +
         "ull,\n      std::string_view(reinterpret_cast<const char*>(image), sizeof image)};\n";
  out += "  return shipped;\n}\n\n}  // namespace kvx\n";
  std::ofstream f(argv[2], std::ios::binary | std::ios::trunc);
  f << out;
  f.close();
  if (!f) {
    std::fprintf(stderr, "kalvex_screen_image: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
