// The checked definitions as an image: taken back whole for the file they
// were made from, and for nothing else.

#include <gtest/gtest.h>

#include <string>

#include "screen/definitions/datalib.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace scr {
namespace {

using kvx::test::read_file;
using kvx::test::write_file;

const std::string shipped = std::string(KALVEX_SOURCE_DIR) + "/data/kvx1.toml";

struct Made {
  std::string image;
  DataLibImage handle;
};

Made image_of(const std::string& path) {
  std::string error;
  DataLibHandle lib = dl_open(path, &error);
  EXPECT_TRUE(lib) << error;
  Made m;
  m.image = lib ? dl_image(*lib) : std::string();
  const std::string source = read_file(path);
  m.handle = {source.size(), dl_source_hash(source), {}};
  return m;
}

TEST(DataLibImage, GivesBackWhatTheParseGave) {
  Made m = image_of(shipped);
  m.handle.bytes = m.image;
  std::string error;
  DataLibHandle from_image = dl_open(shipped, &error, &m.handle);
  ASSERT_TRUE(from_image) << error;
  EXPECT_EQ(dl_image(*from_image), m.image);
}

// The image is what is taken, not the file, once size and hash agree: an
// image made from a smaller file, handed over with the shipped file's size
// and hash, gives the smaller file's definitions.
TEST(DataLibImage, IsTakenInsteadOfTheFileItWasMadeFrom) {
  const kvx::test::TempDir dir("kvx1_image");
  const std::string small = (dir / "kvx1_small.toml").string();
  write_file(small, "[[form]]\nname = \"only1\"\nrows = 3\ncols = 9\n");
  const Made small_image = image_of(small);
  DataLibImage handle = image_of(shipped).handle;
  handle.bytes = small_image.image;
  std::string error;
  DataLibHandle lib = dl_open(shipped, &error, &handle);
  ASSERT_TRUE(lib) << error;
  EXPECT_EQ(dl_image(*lib), small_image.image);
}

// Any prefix of an image, or one with a byte changed, loads whole or not
// at all; either way the file is what is read.
TEST(DataLibImage, ADamagedImageFallsBackToTheFile) {
  const Made m = image_of(shipped);
  ASSERT_GT(m.image.size(), 1000u);
  for (std::size_t n = 0; n < m.image.size(); n += 61) {
    for (const bool flip : {false, true}) {
      std::string damaged = m.image.substr(0, flip ? m.image.size() : n);
      if (flip) {
        damaged[n] = static_cast<char>(damaged[n] ^ 0x5A);
      }
      DataLibImage handle = m.handle;
      handle.bytes = damaged;
      std::string error;
      DataLibHandle lib = dl_open(shipped, &error, &handle);
      ASSERT_TRUE(lib) << "at " << n << ": " << error;
      if (!flip) {
        EXPECT_EQ(dl_image(*lib), m.image) << "cut at " << n;
      }
    }
  }
}

// An image is only for the file it was made from: another file (here a
// damaged copy of the same size) is parsed and refused as it deserves.
TEST(DataLibImage, AnotherFileIsParsed) {
  Made m = image_of(shipped);
  m.handle.bytes = m.image;
  std::string other = read_file(shipped);
  other[other.find("name = \"calc1\"")] = '=';
  const kvx::test::TempDir dir("kvx1_image");
  const std::string path = (dir / "kvx1_other.toml").string();
  write_file(path, other);
  std::string error;
  EXPECT_FALSE(dl_open(path, &error, &m.handle));
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace
}  // namespace scr
