#pragma once
// The shipped screen definitions, checked at build time (tools/
// screen_image.cpp): start-up hands them to dl_open, which takes them only
// for a kvx1.toml that is the file they were made from.

#include "screen/definitions/datalib.h"

namespace kvx {

const scr::DataLibImage& screen_image();

}  // namespace kvx
