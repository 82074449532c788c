// Stand-ins: the platform kind and the physical size of the default screen.
#include "standins.h"

namespace {

// The default screen: 1024 x 768 pixels at 96 dots per inch.
constexpr int kScreenWidthMm = 271;
constexpr int kScreenHeightMm = 203;

}  // namespace

namespace qz {

int osPlatform() {
  return 0;
}
int screenWidthMm() {
  return kScreenWidthMm;
}
int screenHeightMm() {
  return kScreenHeightMm;
}

}  // namespace qz
