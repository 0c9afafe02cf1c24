// The image compiled into the program is the one of the shipped screen
// definitions, so that start-up takes it instead of parsing the file.

#include "fullscreen/screen_image.h"

#include <gtest/gtest.h>

#include <string>

#include "support/files.h"

namespace kvx {
namespace {

TEST(ScreenImage, IsMadeFromTheShippedScreenDefinitions) {
  const std::string source = test::read_file(std::string(KALVEX_SOURCE_DIR) + "/data/kvx1.toml");
  const scr::DataLibImage& image = screen_image();
  EXPECT_EQ(image.source_size, source.size());
  EXPECT_EQ(image.source_hash, scr::dl_source_hash(source));
  std::string error;
  scr::DataLibHandle lib =
      scr::dl_open(std::string(KALVEX_SOURCE_DIR) + "/data/kvx1.toml", &error, &image);
  ASSERT_TRUE(lib) << error;
  EXPECT_EQ(scr::dl_image(*lib), std::string(image.bytes));
}

}  // namespace
}  // namespace kvx
